/*
 * Checks the hidden developer tools from the gesture that reveals them to the commands they run. A
 * long press in the open settings toggles the developer panel, a long press inside that panel
 * opens the advert debugger, and the QA console loads levels, changes coins and switches the frame
 * counter. Holds are given in frames at 60 per second, so 300 frames are five seconds and 294 are
 * 4.9. ShowConsole goes through settings, hold and console button in that order, because each step
 * needs the one before it. The last test calls the level parser alone, without a scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "perf/QAConsole.h"
#include "platform/sdk/BrisvaleManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/SettingsUI.h"

namespace {

constexpr const char* kHold = "HUD/Settings/Vibration/DeveloperHold";
constexpr const char* kDeveloperPanel = "DeveloperTools/DeveloperPanel";
constexpr const char* kAdsHold = "DeveloperTools/DeveloperPanel/AdsDebuggerHold";
constexpr const char* kQaPanel = "DeveloperTools/DeveloperPanel/QAPanel";
constexpr const char* kFps = "DeveloperTools/FPSCounter";

class DeveloperPanelTest : public ScreensWorld {
protected:
    // The base class has to set up its world before StartRun can use it.
    void SetUp() override {
        ScreensWorld::SetUp();
        StartRun();
        ASSERT_TRUE(RunUntilPlaying());
    }
    // Presses the element, keeps the finger there for the frames, then lifts it.
    void Hold(const std::string& path, int frames) {
        sl::GameObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        const sl::Vec2 p = o->GetComponent<sl::RectTransform>()->ScreenCenter();
        world_->pointer().Queue({sl::PointerAction::Down, p});
        // The extra frame takes in the queued press, so the finger then rests for the full number
        // of frames asked for.
        Frames(frames + 1);
        world_->pointer().Queue({sl::PointerAction::Up, p});
        Frames(1);
    }
    void OpenSettings() {
        Tap("HUD/Settings/Gear");
        // Leaves the settings time to open before the flag is read; the hold works only while they
        // are open.
        Frames(15);
        ASSERT_TRUE(Settings()->settingsOpened);
    }
    Ondrel::UI::SettingsUI* Settings() const { return Find("HUD/Settings")->GetComponent<Ondrel::UI::SettingsUI>(); }
    bool PanelShown() const { return Find(kDeveloperPanel)->activeSelf(); }
    QAConsole* Console() const { return Find("DeveloperTools")->GetComponent<QAConsole>(); }
    // Meant to be called once per test: the hold toggles the panel, so a second call would hide it
    // and fail the check.
    void ShowConsole() {
        OpenSettings();
        Hold(kHold, 300);
        ASSERT_TRUE(PanelShown());
        Tap("DeveloperTools/DeveloperPanel/QAConsole");
        ASSERT_TRUE(Find(kQaPanel)->activeSelf());
    }
    void Type(const std::string& text) {
        // Sets the text through the input field, so the field's own limit on length applies as it
        // does to typing. The std::string is needed because two C strings cannot be joined with +.
        Find(kQaPanel + std::string("/LevelInput"))->GetComponent<sl::InputField>()->SetText(text);
    }
};

TEST_F(DeveloperPanelTest, AFiveSecondHoldWithTheSettingsOpenShowsThePanelAndASecondHidesIt) {
    OpenSettings();
    Hold(kHold, 294);  // 4.9 s
    EXPECT_FALSE(PanelShown());
    // The two holds enclose the limit: 294 frames must not be enough and 300 must be.
    Hold(kHold, 300);
    EXPECT_TRUE(PanelShown());
    Hold(kHold, 300);
    EXPECT_FALSE(PanelShown());
    // The hold that hides the panel is traced too, so the last screen event has to report shown as
    // false.
    const std::string last = TraceEvents("screen").back();
    EXPECT_NE(last.find("\"name\":\"DeveloperPanel\",\"shown\":false"), std::string::npos) << last;
}

TEST_F(DeveloperPanelTest, TheHoldDoesNothingWhileTheSettingsAreClosed) {
    ASSERT_FALSE(Settings()->settingsOpened);
    // Closed, the hold element sits inactive under the hidden toggles; pressed directly it still
    // must not open the panel.
    Find("HUD/Settings/Vibration")->SetActive(true);
    // Well past the 300 frames, so a closed panel cannot be explained by too short a press.
    Hold(kHold, 320);
    EXPECT_FALSE(PanelShown());
}

TEST_F(DeveloperPanelTest, TheAdvertDebuggerOpensOnceAfterAFiveSecondHoldAndNotBefore) {
    ShowConsole();
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    ASSERT_NE(sdk, nullptr);
    Hold(kAdsHold, 294);
    EXPECT_EQ(sdk->mediationDebuggerShown(), 0);
    Hold(kAdsHold, 300);
    // Counts openings rather than asking whether the debugger is open, so a hold that fired twice
    // would be noticed.
    EXPECT_EQ(sdk->mediationDebuggerShown(), 1);
    EXPECT_TRUE(Visible("DeveloperTools/MediationDebugger/Panel"));
    const std::string report = Label("DeveloperTools/MediationDebugger/Panel/Box/Report");
    EXPECT_NE(report.find("Mode: always"), std::string::npos) << report;
    EXPECT_NE(report.find("Rewarded ready: yes"), std::string::npos) << report;
    EXPECT_NE(report.find("Rewarded: 0 asked, 0 shown, 0 failed"), std::string::npos) << report;
    // The screen follows the stand-in while it is open.
    sdk->ShowRewarded([](const std::string&, const std::string&, int) {}, "qa", 0);
    Frames(2);
    EXPECT_NE(Label("DeveloperTools/MediationDebugger/Panel/Box/Report").find("Playing: rewarded"), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return !sdk->advertPlaying(); }, 1200));
    Frames(2);
    const std::string after = Label("DeveloperTools/MediationDebugger/Panel/Box/Report");
    EXPECT_NE(after.find("Rewarded: 1 asked, 1 shown, 0 failed"), std::string::npos) << after;
    Tap("DeveloperTools/MediationDebugger/Panel/Box/Close");
    EXPECT_FALSE(sdk->mediationDebuggerOpen());
    EXPECT_FALSE(Visible("DeveloperTools/MediationDebugger/Panel"));
}

TEST_F(DeveloperPanelTest, ATypedLevelOtherThanAWholeNumberInRangeChangesNothingAndSaysWhy) {
    ShowConsole();
    // Taken before the first attempt, as the values that each refused input must leave unchanged.
    const int level = SavedLevel();
    const int scene = LevelScene();
    struct Case {
        const char* typed;
        const char* says;
    };
    // 0 and 5 lie just outside the range 1 to 4 and get the message about a missing level. A minus
    // sign or a decimal point makes the text no whole number at all, so -1 gets the other message.
    for (const Case c : {Case{"", "Type a level number (1 to 4)"}, Case{"abc", "\"abc\" is not a whole number"},
                         Case{"2.5", "is not a whole number"}, Case{"-1", "is not a whole number"},
                         Case{"0", "There is no level 0"}, Case{"5", "There is no level 5"},
                         Case{"99999999999", "There is no level 999999"}}) {  // the box takes six characters
        Type(c.typed);
        Tap(kQaPanel + std::string("/Load"));
        Frames(30);
        EXPECT_EQ(SavedLevel(), level) << c.typed;
        EXPECT_EQ(LevelScene(), scene) << c.typed;
        EXPECT_TRUE(Find(kQaPanel)->activeSelf()) << "the console stays open for \"" << c.typed << "\"";
        EXPECT_NE(Label(kQaPanel + std::string("/Message")).find(c.says), std::string::npos)
            << c.typed << ": " << Label(kQaPanel + std::string("/Message"));
    }
    // The single event belongs to the run started in SetUp, so none of the seven refused inputs
    // began a load.
    EXPECT_EQ(TraceEvents("level_start_loading").size(), 1u);
}

TEST_F(DeveloperPanelTest, AWholeNumberInRangeLoadsThatLevelAndTheConsoleNamesItsScene) {
    ShowConsole();
    // The spaces around the digit must be ignored.
    Type(" 3 ");
    Tap(kQaPanel + std::string("/Load"));
    EXPECT_FALSE(Find(kQaPanel)->activeSelf());
    // The level is saved and the console closes at the tap, while the scene arrives later and has
    // to be waited for.
    EXPECT_EQ(SavedLevel(), 3);
    ASSERT_TRUE(RunUntil([&] { return LevelScene() == 3; }));
    // Gives the console's labels a moment to take over the new scene.
    Frames(2);
    EXPECT_EQ(Label(kQaPanel + std::string("/SceneName")), "level3");
    EXPECT_EQ(Label(kQaPanel + std::string("/SceneIndex")), "3");
    const auto qa = TraceEvents("qa");
    ASSERT_FALSE(qa.empty());
    EXPECT_NE(qa.back().find("\"command\":\"load_level\""), std::string::npos) << qa.back();
    EXPECT_NE(qa.back().find("\"level\":3"), std::string::npos) << qa.back();
}

TEST_F(DeveloperPanelTest, CoinButtonsAddAndClearAndTheCounterKeepsItsStateWhenTheConsoleCloses) {
    ShowConsole();
    // The starting balance is read and not assumed, so the check is on the 1000 added.
    const int before = Coins();
    Tap(kQaPanel + std::string("/AddCoins"));
    EXPECT_EQ(Coins(), before + 1000);
    Tap(kQaPanel + std::string("/ClearCoins"));
    EXPECT_EQ(Coins(), 0);

    EXPECT_FALSE(Find(kFps)->activeSelf());
    Tap(kQaPanel + std::string("/FPS"));
    EXPECT_TRUE(Find(kFps)->activeSelf());
    Tap("DeveloperTools/DeveloperPanel/QAConsole");  // closes the console
    EXPECT_FALSE(Find(kQaPanel)->activeSelf());
    // The counter lies outside the console's panel in the tree, so hiding the console must not
    // switch it off.
    EXPECT_TRUE(Find(kFps)->activeSelf());
    std::string commands;
    // Cuts 26 characters from the command key on. The key and its punctuation take 11, which
    // leaves 15, enough for the longest name sought here, of 11 letters. Each line must contain
    // the key, since substr throws when find comes back empty-handed.
    for (const auto& l : TraceEvents("qa")) commands += l.substr(l.find("\"command\""), 26) + "\n";
    EXPECT_NE(commands.find("add_coins"), std::string::npos) << commands;
    EXPECT_NE(commands.find("clear_coins"), std::string::npos) << commands;
    EXPECT_NE(commands.find("fps_counter"), std::string::npos) << commands;
}

// Calls the static parser directly with 23 as the highest level. A level of 0 means that the text
// was refused.
TEST(QAConsoleParse, OnlyWholeNumbersOfExistingLevelsAreTaken) {
    struct Case {
        const char* text;
        int level;
    };
    // Leading zeros and spaces are accepted, while signs, letters, exponents and digits outside
    // ASCII are refused. 24 is one past the last level, and 2147483648 is one more than a 32-bit
    // int can hold, so it must be refused and not wrap round.
    for (const Case c : {Case{"1", 1}, Case{"23", 23}, Case{"007", 7}, Case{"  12", 12}, Case{"24", 0}, Case{"+3", 0},
                         Case{"3a", 0}, Case{"1e1", 0}, Case{"٣", 0}, Case{"2147483648", 0}}) {
        const QAConsole::Parsed p = QAConsole::ParseLevel(c.text, 23);
        EXPECT_EQ(p.level, c.level) << c.text;
        // Level and error go together: a message is present exactly when the level is 0.
        EXPECT_EQ(p.error.empty(), c.level != 0) << c.text << ": " << p.error;
    }
}

}  // namespace
