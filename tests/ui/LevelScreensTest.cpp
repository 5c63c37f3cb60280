// The end of a level on the game's real level scenes: the referee reaches the screens of the
// real services scene. Deaths are dealt through the referee's deadly-obstacle operation, as the
// track's traps call it.
#include "flow/LevelManager.h"
#include "platform/device/Log.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "player/PlayerStateHandler.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/ReviveUI.h"

namespace {

constexpr const char* kRevive = "EndScreens/Revive/Panel";
constexpr const char* kLose = "EndScreens/Lose/Panel";
constexpr const char* kWin = "EndScreens/Win/Panel";

class LevelScreens : public ScreensWorld {
protected:
    void TearDown() override {
        for (const auto& e : log_.entries()) {
            if (e.level == sl::LogLevel::Error) ADD_FAILURE() << "logged error: " << e.text;
        }
        ScreensWorld::TearDown();
    }
    // Plays the saved level up to its first touch (the run has begun).
    void Run(int savedLevel, const std::string& ads = "always") {
        StartContentRun(ads);
        Frames(1);
        SLS::Data().Game.Level.SetValue(savedLevel);
        ASSERT_TRUE(
            RunUntil([&] { return LevelScene() == savedLevel && Referee() && !Find("Loading/Cover")->activeSelf(); }));
        FirstTouch();
    }
    void FirstTouch() {
        ASSERT_EQ(State(), PlayerState::Tutorial);
        // Middle of the screen: the touch surface, clear of every HUD control.
        world_->pointer().Queue({sl::PointerAction::Down, {540, 1100}});
        Frames(1);
        world_->pointer().Queue({sl::PointerAction::Up, {540, 1100}});
        Frames(1);
        ASSERT_EQ(State(), PlayerState::Running);
    }
    LevelManager* Referee() const { return LevelManager::InstanceOrNull(); }
    PlayerState State() const { return Referee()->stateHandler->CurrentState(); }
    float RunnerZ() const { return Referee()->playerController->transform().position().z; }
    void Die() { Referee()->DeadlyObstacleTriggered(); }
    bool Active(const std::string& path) const { return Find(path) && Find(path)->activeInHierarchy(); }
    size_t Loads() const { return TraceEvents("level_start_loading").size(); }
    // A new referee may sit where the old one was, so attempts are told apart by counting loads.
    size_t Attempt() const { return TraceEvents("level_loaded").size(); }
    // A level load after `before` waits for its first touch, with the end screen faded out.
    bool NewAttempt(size_t before) {
        const bool loaded = RunUntil(
            [&] {
                return TraceEvents("level_loaded").size() > before && Referee() && State() == PlayerState::Tutorial;
            },
            600);
        Seconds(0.6);
        return loaded;
    }

    sl::LogCapture log_;
};

TEST_F(LevelScreens, FirstDeathOffersTheRevivalAfterOneSecondAndTheAdvertRevivesOnTheSpot) {
    Run(2);
    Seconds(0.5);
    Die();
    EXPECT_EQ(State(), PlayerState::Death);
    Seconds(0.95);
    EXPECT_FALSE(Active(kRevive));
    Seconds(0.1);
    ASSERT_TRUE(Active(kRevive));
    const size_t loads = Loads();
    Tap(std::string(kRevive) + "/Revive");
    ASSERT_FALSE(TraceEvents("ad_request").empty());
    EXPECT_NE(TraceEvents("ad_request").back().find(R"("reward":"Revive")"), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return !Active(kRevive); }, 300));
    EXPECT_EQ(State(), PlayerState::Revive);
    const float z = RunnerZ();
    Seconds(1.0);
    EXPECT_GT(RunnerZ(), z + 1.0f) << "the revived runner runs on";
    EXPECT_EQ(Loads(), loads);

    Die();  // a second death in the same attempt: no further offer
    Seconds(1.5);
    EXPECT_FALSE(Active(kRevive));
    EXPECT_TRUE(Active(kLose));
    EXPECT_FALSE(Active("HUD/Coins"));
}

// A titan level's win screen shows the filling skin under the reward; a hunter level's has none,
// and its title and reward come down into the space instead of leaving it empty.
TEST_F(LevelScreens, TheWinScreenLeavesNoEmptyBandWithoutTheSkin) {
    struct Case {
        int level;
        bool skin;
    };
    float titleY[2] = {0, 0};
    for (const Case& c : {Case{2, true}, Case{4, false}}) {
        SCOPED_TRACE(c.level);
        Run(c.level);
        ASSERT_EQ(Referee()->HumanGameplay(), !c.skin);
        Referee()->EndLevel(true, false);
        ASSERT_TRUE(RunUntil([&] { return Active("EndScreens/Win/Panel"); }, 300));
        EXPECT_EQ(Active("EndScreens/Win/Panel/Skin"), c.skin);
        titleY[c.skin ? 0 : 1] = Find("EndScreens/Win/Panel/Title")->GetComponent<sl::RectTransform>()->ScreenRect().y;
        StartContentRun();  // the next case starts afresh
    }
    EXPECT_LT(titleY[1], titleY[0] - 200) << "lower on a level without the skin";
}

TEST_F(LevelScreens, DecliningTheRevivalRestartsTheLevelWithAFreshOffer) {
    Run(2);
    const size_t first = Attempt();
    Die();
    Seconds(3.1);
    Tap(std::string(kRevive) + "/NoThanks");
    ASSERT_TRUE(NewAttempt(first));
    EXPECT_EQ(LevelScene(), 2);
    EXPECT_EQ(SavedLevel(), 2);
    FirstTouch();
    Die();
    Seconds(1.1);
    EXPECT_TRUE(Active(kRevive)) << "the new attempt offers its own revival";
}

TEST_F(LevelScreens, CountdownRunningOutRestartsTheLevel) {
    Run(3);
    const size_t first = Attempt();
    Die();
    Seconds(1.0 + 5.0 + 0.4);
    ASSERT_TRUE(NewAttempt(first));
    EXPECT_EQ(LevelScene(), 3);
    EXPECT_FALSE(Active(kRevive));
}

TEST_F(LevelScreens, LostLevelRestartsOrIsSkippedFromTheLoseScreen) {
    Run(2);
    const size_t first = Attempt();
    Menu()->ReviveUI()->SetAlreadyShown(true);  // the revival was offered earlier in this attempt
    Die();
    Seconds(1.1);  // the referee's lose delay
    ASSERT_TRUE(Active(kLose));
    EXPECT_FALSE(Active(kRevive));
    Seconds(2.0);
    Tap(std::string(kLose) + "/Restart");
    ASSERT_TRUE(NewAttempt(first));
    EXPECT_EQ(SavedLevel(), 2);

    const size_t second = Attempt();
    FirstTouch();
    Menu()->ReviveUI()->SetAlreadyShown(true);
    Die();
    Seconds(1.1);
    ASSERT_TRUE(Active(kLose));
    const int coins = Coins();
    Tap(std::string(kLose) + "/Skip");
    ASSERT_TRUE(NewAttempt(second));
    EXPECT_EQ(SavedLevel(), 3);
    EXPECT_EQ(LevelScene(), 3);
    EXPECT_EQ(Coins(), coins) << "a skipped level pays nothing";
}

TEST_F(LevelScreens, WonLevelCreditsTheRewardAndContinuesToTheNextLevel) {
    Run(3);
    const size_t first = Attempt();
    Referee()->EndLevel(true, true);
    Seconds(1.05);
    ASSERT_TRUE(Active(kWin));
    const float multiplier = Referee()->finishMultiplier;
    EXPECT_EQ(Coins(), static_cast<int>(30.0f * multiplier));
    Seconds(2.0);
    Tap(std::string(kWin) + "/Continue");
    ASSERT_TRUE(NewAttempt(first));
    EXPECT_EQ(LevelScene(), 4);
    EXPECT_EQ(Label("HUD/Level/Panel/LevelLabel"), "Level 4");
}

TEST_F(LevelScreens, FillingSkinAdvancesOnlyInTitanLevels) {
    for (const bool human : {true, false}) {
        SCOPED_TRACE(human ? "human level" : "titan level");
        Run(1);
        Referee()->humanGameplay = human;
        Referee()->EndLevel(true, false);
        Seconds(0.1);
        ASSERT_TRUE(Active(kWin));
        EXPECT_EQ(Active(std::string(kWin) + "/Skin"), !human);
        EXPECT_FLOAT_EQ(SLS::Data().Game.FilledSkinProgress.Value(), human ? 0.0f : 0.25f);
    }
}

}  // namespace
