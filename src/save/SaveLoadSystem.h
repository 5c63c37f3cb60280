#pragma once
#include <memory>

#include "core/SceneSingleton.h"
#include "platform/routine/Routine.h"
#include "save/SaveLoadData.h"

namespace sl {
class FieldSet;
}

// Holds the saved state for the whole run and writes it under "Data" in Prefs. Writes are
// throttled: after each write a quiet period of saveDelay seconds of game time runs, and the
// changes asked for during it are written together when it ends.
class SaveLoadSystem : public SceneSingleton<SaveLoadSystem> {
public:
    static constexpr const char* DataKey = "Data";
    // Where a stored text that could not be fully read is kept, so nothing the player had is lost.
    static constexpr const char* UnreadableKey = "Data.unreadable";

    // Seconds of game time; set on the scene object.
    float saveDelay = 1.0f;

    SaveLoadSystem();
    ~SaveLoadSystem() override;

    void Awake() override;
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

private:
    void Load();
    bool Write();
    sl::Routine QuietPeriod();

    std::unique_ptr<SaveLoadData> data_;
    float delay_ = 0;
    bool needSave_ = false;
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
