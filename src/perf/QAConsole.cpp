/*
 * Runs the testers' commands behind a small panel of buttons. Start ties each button to its method
 * through Bind, and OnDestroy unties them through the same table. The level command passes the
 * typed text through ParseLevel, and only an accepted number reaches the save and the load
 * request. Coin commands go through CoinsBalance, and the level labels are refreshed whenever a
 * level has loaded. The commands write to the trace, refused level numbers included.
 */
#include "perf/QAConsole.h"

#include <charconv>

#include "core/LevelEvents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"

SL_REGISTER_COMPONENT(QAConsole);

void QAConsole::Fields(sl::FieldSet& f) {
    f.Field("showQAConsoleButton", showQAConsoleButton);
    f.Field("qaPanel", qaPanel);
    f.Field("levelInputField", levelInputField);
    f.Field("loadLevelButton", loadLevelButton);
    f.Field("levelName", levelName);
    f.Field("levelNum", levelNum);
    f.Field("addCoinsButton", addCoinsButton);
    f.Field("removeCoinsButton", removeCoinsButton);
    f.Field("showFPSButton", showFPSButton);
    f.Field("FPSCounter", FPSCounter);
    f.Field("coinAmount", coinAmount);
    f.Field("isOpen", isOpen);
    f.Field("message", message);
}

void QAConsole::Start() {
    Bind(true);
    LevelEvents::Of(world()).OnLevelLoaded.Subscribe(this, &QAConsole::WriteLevelName);
    if (sl::GameObject* panel = qaPanel.Get()) panel->SetActive(isOpen);
    WriteLevelName(0);  // a level may have loaded before the panel was first shown
}

void QAConsole::OnDestroy() {
    Bind(false);
    LevelEvents::Of(world()).OnLevelLoaded.Unsubscribe(this, &QAConsole::WriteLevelName);
}

void QAConsole::Bind(bool on) {
    // One table serves both directions, so a button added here is subscribed and unsubscribed
    // alike. Buttons that are not set are skipped.
    const std::pair<sl::Button*, void (QAConsole::*)()> bindings[] = {
        {loadLevelButton.Get(), &QAConsole::LoadLevel},
        {showQAConsoleButton.Get(), &QAConsole::OpenCloseConsole},
        {addCoinsButton.Get(), &QAConsole::AddCoins},
        {removeCoinsButton.Get(), &QAConsole::ClearCoins},
        {showFPSButton.Get(), &QAConsole::ShowHideFPSCounter},
    };
    for (const auto& [button, method] : bindings) {
        if (!button) continue;
        if (on) {
            button->onClick.Subscribe(this, method);
        } else {
            button->onClick.Unsubscribe(this, method);
        }
    }
}

void QAConsole::Say(const std::string& text) {
    if (sl::Text* t = message.Get()) t->SetText(text);
}

void QAConsole::OpenCloseConsole() {
    isOpen = !isOpen;
    if (sl::GameObject* panel = qaPanel.Get()) panel->SetActive(isOpen);
    world().trace().Write("qa", {{"command", "console"}, {"open", isOpen}});
}

void QAConsole::ShowHideFPSCounter() {
    sl::GameObject* counter = FPSCounter.Get();
    if (!counter) return;
    // The counter's own active state is the only record of whether it is shown, so there is no
    // second flag to keep in step.
    counter->SetActive(!counter->activeSelf());
    world().trace().Write("qa", {{"command", "fps_counter"}, {"shown", counter->activeSelf()}});
}

QAConsole::Parsed QAConsole::ParseLevel(const std::string& text, int levelCount) {
    // Only spaces are trimmed, so a tab is refused below as not being a number. With 30 levels, "
    // 12 " gives 12 and "007" gives 7.
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    const std::string_view digits(text.data() + b, e - b);
    const std::string range = "1 to " + std::to_string(levelCount);
    if (digits.empty()) return {0, "Type a level number (" + range + ")"};
    // Checking the characters first gives "-3" and "4.5" the whole-number message rather than the
    // one about a missing level.
    for (char c : digits) {
        if (c < '0' || c > '9') return {0, "\"" + std::string(digits) + "\" is not a whole number: type " + range};
    }
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // A number too big for an int, such as 99999999999, fails in from_chars and is reported like
    // any other level that does not exist. A levelCount of 0 refuses everything.
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > levelCount) {
        return {0, "There is no level " + std::string(digits) + ": type " + range};
    }
    return {n, {}};
}

void QAConsole::LoadLevel() {
    // Without an input field the text is empty, which ParseLevel refuses with a prompt to type a
    // number.
    const std::string typed = levelInputField ? levelInputField->GetText() : std::string();
    // One scene of the build is not counted as a level: 31 scenes give levels 1 to 30.
    const int levels = world().scenes().sceneCountInBuildSettings() - 1;
    const Parsed parsed = ParseLevel(typed, levels);
    if (!parsed.error.empty()) {
        Say(parsed.error);
        world().trace().Write("qa", {{"command", "load_level"}, {"text", typed}, {"accepted", false}});
        return;
    }
    isOpen = false;
    if (sl::GameObject* panel = qaPanel.Get()) panel->SetActive(false);
    Say("Loading level " + std::to_string(parsed.level));
    world().trace().Write("qa",
                          {{"command", "load_level"}, {"text", typed}, {"accepted", true}, {"level", parsed.level}});
    // The saved level is set before the load is requested, so a listener that reads the save
    // already finds the new number.
    SLS::Data().Game.Level.SetValue(parsed.level);
    LevelEvents::Of(world()).OnLoadLevelRequested.Invoke(parsed.level);
}

void QAConsole::AddCoins() {
    // Add returns the balance that goes into the trace; the "qa" tag marks the change as coming
    // from this console.
    const int balance = CoinsBalance::Add(coinAmount, "qa");
    world().trace().Write("qa", {{"command", "add_coins"}, {"amount", coinAmount}, {"balance", balance}});
}

void QAConsole::ClearCoins() {
    // Clearing adds the negative of the current balance, so 2500 coins become a change of -2500
    // made through the same call as any other.
    const int balance = CoinsBalance::Add(-CoinsBalance::Value(), "qa");
    world().trace().Write("qa", {{"command", "clear_coins"}, {"balance", balance}});
}

void QAConsole::WriteLevelName(int) {
    sl::SceneManager& scenes = world().scenes();
    // The level is expected as the second loaded scene, at index 1. With fewer than two scenes the
    // labels keep their text, which makes the early call from Start harmless. The event's level
    // number is ignored in favour of the scene itself.
    if (scenes.sceneCount() < 2) return;
    sl::Scene* level = scenes.GetSceneAt(1);
    if (!level) return;
    if (sl::Text* t = levelName.Get()) t->SetText(level->name());
    if (sl::Text* t = levelNum.Get()) t->SetText(std::to_string(level->buildIndex()));
}
