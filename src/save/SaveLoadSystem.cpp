#include "save/SaveLoadSystem.h"

#include <stdexcept>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "save/SaveDocument.h"

SL_REGISTER_COMPONENT(SaveLoadSystem);

void detail::RequestStoredStateSave() {
    if (SaveLoadSystem* s = SaveLoadSystem::Instance()) s->Save();
}

SaveLoadSystem::SaveLoadSystem() : data_(std::make_unique<SaveLoadData>()) {}
SaveLoadSystem::~SaveLoadSystem() = default;

void SaveLoadSystem::Fields(sl::FieldSet& f) { f.Field("saveDelay", saveDelay); }

void SaveLoadSystem::Awake() {
    SceneSingleton<SaveLoadSystem>::Awake();
    Load();
}

void SaveLoadSystem::Load() {
    sl::Prefs& prefs = world().prefs();
    std::string text = prefs.GetString(DataKey, "");
    if (text.empty() && prefs.HasKey(DataKey)) {
        // Not a string at all (an integer under the key): keep it like any other unreadable text.
        static const std::string kProbe = "\x01";
        if (prefs.GetString(DataKey, kProbe) == kProbe) text = std::to_string(prefs.GetInt(DataKey));
    }
    auto data = std::make_unique<SaveLoadData>();
    if (text.empty()) {
        data_ = std::move(data);
        return;
    }
    const SaveDocument::ReadResult result = SaveDocument::Read(text, *data);
    if (!result.readable) {
        sl::Log::Warning("Saved state under \"{}\" could not be read: {}; starting from a fresh state, the old text is kept under \"{}\"",
                         DataKey, result.problems.front(), UnreadableKey);
        data = std::make_unique<SaveLoadData>();
    } else if (!result.problems.empty()) {
        for (const std::string& p : result.problems) sl::Log::Warning("Saved state: {}", p);
        sl::Log::Warning("Saved state under \"{}\" was partly unreadable; the old text is kept under \"{}\"", DataKey,
                         UnreadableKey);
    }
    if (!result.problems.empty()) {
        // The next write replaces "Data"; keep what we could not use.
        prefs.SetString(UnreadableKey, text);
        prefs.Save();
    }
    data_ = std::move(data);
}

void SaveLoadSystem::Save() {
    if (delay_ > 0) {
        needSave_ = true;
        return;
    }
    SaveData();
}

bool SaveLoadSystem::Write() {
    sl::World& w = world();
    w.prefs().SetString(DataKey, SaveDocument::Write(*data_));
    const bool ok = w.prefs().Save();
    if (w.trace().active()) {
        w.trace().Write("save", {{"level", data_->Game.Level.value}, {"coins", data_->Game.Coins.value}});
    }
    return ok;
}

void SaveLoadSystem::SaveData() {
    if (!data_) return;
    // A failed write is tried again when the quiet period ends.
    needSave_ = !Write();
    if (quietPeriod_.IsRunning()) StopRoutine(quietPeriod_);
    quietPeriod_.Clear();
    delay_ = saveDelay > 0 ? saveDelay : 0;
    if (delay_ > 0) {
        quietPeriod_ = StartRoutine(QuietPeriod());
        // An inactive host runs no routine; without a countdown every save would wait forever.
        if (!quietPeriod_.IsRunning()) delay_ = 0;
    }
}

sl::Routine SaveLoadSystem::QuietPeriod() {
    while (delay_ > 0) {
        co_await sl::NextFrame();
        delay_ -= time().deltaTime();
    }
    delay_ = 0;
    quietPeriod_.Clear();
    if (needSave_) SaveData();
}

void SaveLoadSystem::OnDisable() {
    // The quiet period stops with the object; write what it was holding back rather than lose it.
    if (quietPeriod_.IsRunning()) StopRoutine(quietPeriod_);
    quietPeriod_.Clear();
    delay_ = 0;
    if (needSave_) needSave_ = !Write();
}

SaveLoadData& SLS::Data() {
    SaveLoadSystem* s = SaveLoadSystem::Instance();
    if (!s) throw std::logic_error("no SaveLoadSystem for the saved state");
    return s->Data();
}

void SLS::Save() {
    if (SaveLoadSystem* s = SaveLoadSystem::Instance()) s->SaveData();
}
