#pragma once
#include <memory>
#include <string>

#include "core/Event.h"
#include "core/SceneSingleton.h"
#include "platform/device/Prefs.h"
#include "platform/routine/Routine.h"
#include "save/SaveLoadData.h"

namespace sl {
class FieldSet;
}

// Holds the saved state for the whole run and writes it under "Data" in Prefs. Writes are
// throttled: after each write a quiet period of saveDelay seconds of game time runs, and the
// changes asked for during it are written together when it ends. A write that fails is tried
// again when the quiet period ends, until one goes through.
class SaveLoadSystem : public SceneSingleton<SaveLoadSystem> {
public:
    static constexpr const char* DataKey = "Data";
    // Where a stored text that could not be fully read is kept, so nothing the player had is lost.
    static constexpr const char* UnreadableKey = "Data.unreadable";
    // Further texts go to "Data.unreadable.2" and on; past the last one, the last is replaced.
    static constexpr int kMaxUnreadableCopies = 10;

    // Seconds of game time; set on the scene object.
    float saveDelay = 1.0f;

    SaveLoadSystem();
    ~SaveLoadSystem() override;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Fields(sl::FieldSet& f) override;

    // The live state; never none.
    SaveLoadData& Data() { return *data_; }

    // Throttled write (every cell change calls it).
    void Save();
    // Write at once, ignoring and restarting the quiet period.
    void ForceSave() { SaveData(); }
    void SaveData();

    // Countdown of the running quiet period, 0 when none runs.
    float delay() const { return delay_; }
    // A throttled save is waiting for the quiet period to end.
    bool needSave() const { return needSave_; }

    // The last write that ended failed; `saveError` says why.
    bool saveFailing() const { return failing_; }
    const std::string& saveError() const { return saveError_; }
    // Raised with the reason for every write that fails, and once when writing works again.
    Event<std::string> OnSaveFailed;
    Event<> OnSaveRecovered;

private:
    void Load();
    // Keeps a text that could not be fully used under the first free unreadable key; its name.
    std::string KeepUnreadable(const std::string& text);
    void Write();
    void Written(int level, int coins, const sl::Prefs::WriteOutcome& outcome);
    void StartQuietPeriod(float seconds);
    sl::Routine QuietPeriod();

    std::unique_ptr<SaveLoadData> data_;
    float delay_ = 0;
    bool needSave_ = false;
    bool failing_ = false;
    std::string saveError_;
    sl::RoutineHandle quietPeriod_;
};

// Shortcut to the live service: SLS::Data().Game.Coins.Value(), SLS::Save().
class SLS {
public:
    // The live state. With no SaveLoadSystem in the scenes this is a fault in the scene setup:
    // the diagnostic line is logged and std::logic_error thrown (the frame loop reports it).
    static SaveLoadData& Data();
    // Writes the state at once.
    static void Save();
};
