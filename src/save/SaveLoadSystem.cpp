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
    std::string text;
    std::string kind;  // what the key holds when it is not a text
    switch (prefs.KindOf(DataKey)) {
        case sl::PrefsKind::None: break;
        case sl::PrefsKind::String: text = prefs.GetString(DataKey); break;
        case sl::PrefsKind::Integer:
            text = std::to_string(prefs.GetInt(DataKey));
            kind = "an integer";
            break;
        case sl::PrefsKind::Other:
            text = prefs.GetOtherText(DataKey);
            kind = "a JSON value that is not a text";
            break;
    }
    auto data = std::make_unique<SaveLoadData>();
    if (text.empty()) {
        data_ = std::move(data);
        return;
    }
    SaveDocument::ReadResult result;
    if (!kind.empty()) {
        result.readable = false;
        result.problems.push_back("it holds " + kind);
    } else {
        result = SaveDocument::Read(text, *data);
    }
    if (result.clean()) {
        data_ = std::move(data);
        return;
    }
    // The next write replaces "Data"; keep what we could not use first. Every later write of
    // the store carries the kept text, so it is never overwritten unseen.
    const std::string key = KeepUnreadable(text);
    if (!result.readable) {
        sl::Log::Warning(
            "Saved state under \"{}\" could not be read: {}; starting from a fresh state, the old text is kept under "
            "\"{}\"",
            DataKey, result.problems.front(), key);
        data = std::make_unique<SaveLoadData>();
    } else {
        for (const std::string& p : result.problems) sl::Log::Warning("Saved state: {}", p);
        sl::Log::Warning("Saved state under \"{}\" was partly unreadable; the old text is kept under \"{}\"", DataKey,
                         key);
    }
    prefs.Save();
    data_ = std::move(data);
}

std::string SaveLoadSystem::KeepUnreadable(const std::string& text) {
    sl::Prefs& prefs = world().prefs();
    std::string key;
    for (int i = 1; i <= kMaxUnreadableCopies; ++i) {
        key = std::string(UnreadableKey) + (i == 1 ? std::string() : "." + std::to_string(i));
        const sl::PrefsKind held = prefs.KindOf(key);
        if (held == sl::PrefsKind::String && prefs.GetString(key) == text) return key;  // kept at an earlier start
        if (held == sl::PrefsKind::None) break;
    }
    prefs.SetString(key, text);
    return key;
}

void SaveLoadSystem::Save() {
    if (delay_ > 0) {
        needSave_ = true;
        return;
    }
    SaveData();
}

void SaveLoadSystem::Write() {
    sl::Prefs& prefs = world().prefs();
    prefs.SetString(DataKey, SaveDocument::Write(*data_));
    const int level = data_->Game.Level.Value();
    const int coins = data_->Game.Coins.Value();
    sl::Ref<SaveLoadSystem> self(this);
    prefs.RequestSave([self, level, coins](const sl::Prefs::WriteOutcome& outcome) {
        if (self) self->Written(level, coins, outcome);
    });
}

void SaveLoadSystem::Written(int level, int coins, const sl::Prefs::WriteOutcome& outcome) {
    sl::Trace& trace = world().trace();
    if (outcome.written) {
        if (trace.active()) trace.Write("save", {{"level", level}, {"coins", coins}});
        if (failing_) {
            failing_ = false;
            saveError_.clear();
            OnSaveRecovered.Invoke();
        }
        return;
    }
    if (trace.active()) trace.Write("save_failed", {{"level", level}, {"coins", coins}, {"reason", outcome.error}});
    failing_ = true;
    saveError_ = outcome.error;
    // Tried again when the quiet period ends; one runs even when saves are not throttled.
    needSave_ = true;
    if (!quietPeriod_.IsRunning() && isActiveAndEnabled()) StartQuietPeriod(saveDelay > 0 ? saveDelay : 1.0f);
    OnSaveFailed.Invoke(outcome.error);
}

void SaveLoadSystem::SaveData() {
    if (!data_) return;
    needSave_ = false;
    // Started before the write: a write that fails at once asks for its retry at the end of it.
    StartQuietPeriod(saveDelay > 0 ? saveDelay : 0);
    Write();
}

void SaveLoadSystem::StartQuietPeriod(float seconds) {
    if (quietPeriod_.IsRunning()) StopRoutine(quietPeriod_);
    quietPeriod_.Clear();
    delay_ = seconds;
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

void SaveLoadSystem::Update() {
    // Hears about the writes that ended on the writer thread.
    world().prefs().DeliverWrites();
}

void SaveLoadSystem::OnDisable() {
    // The quiet period stops with the object; write what it was holding back rather than lose it.
    if (quietPeriod_.IsRunning()) StopRoutine(quietPeriod_);
    quietPeriod_.Clear();
    delay_ = 0;
    if (needSave_ && data_) {
        needSave_ = false;
        Write();
    }
    // Quitting waits for the last write.
    world().prefs().WaitForWrites();
}

SaveLoadData& SLS::Data() {
    SaveLoadSystem* s = SaveLoadSystem::Instance();
    if (!s) throw std::logic_error("no SaveLoadSystem for the saved state");
    return s->Data();
}

void SLS::Save() {
    if (SaveLoadSystem* s = SaveLoadSystem::Instance()) s->SaveData();
}
