/*
 * Plays single levels through the screens fixture and checks what the player sees and is paid when
 * an attempt ends in a win, a loss or a death. A test starts with PlayLevel, ends the attempt
 * through Referee(), then lets game time pass and taps buttons by their scene path. Results are
 * read from object state, labels, the coin balance and the trace, whose load events show whether a
 * restart happened. The timing checks add up the Seconds() calls, so changing one wait moves the
 * later checks of that test.
 */
#include <algorithm>

#include "flow/TimeManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "save/CoinsBalance.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/ReviveUI.h"

namespace {

// These name the Panel child, the part that is shown and hidden. The NoAds effects sit beside the
// panel, not under it, so the tests spell out their paths instead of using P().
constexpr const char* kWin = "EndScreens/Win/Panel";
constexpr const char* kLose = "EndScreens/Lose/Panel";
constexpr const char* kRevive = "EndScreens/Revive/Panel";

class EndScreens : public ScreensWorld {
protected:
    // Plays up to the first touch of the given saved level.
    void PlayLevel(int savedLevel, const std::string& ads = "always") {
        StartRun(ads);
        Frames(1);
        // The level is written after the first frame but before the wait, so that the level being
        // waited for is the requested one.
        SLS::Data().Game.Level.SetValue(savedLevel);
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(RunUntilPlaying());
        // Start-up messages are dropped here, so ExpectNoErrors judges only what is logged from
        // the first touch on.
        log_.Clear();
    }
    std::string P(const char* screen, const std::string& child) const { return std::string(screen) + "/" + child; }
    // A path that does not exist counts as inactive, and so does an object whose parent is hidden.
    bool Active(const std::string& path) const { return Find(path) && Find(path)->activeInHierarchy(); }
    // The count covers the whole run, including the load made by PlayLevel, so tests compare it
    // with a value taken earlier.
    size_t Loads() const { return TraceEvents("level_start_loading").size(); }
    // The path must name an existing object; one without a particle system simply reads as not
    // playing.
    bool Playing(const char* effectPath) const {
        auto* ps = Find(effectPath)->GetComponent<sl::ParticleSystem>();
        return ps && ps->isPlaying();
    }
    bool DesignEvent(const std::string& name) const {
        const auto events = TraceEvents("analytics");
        return std::any_of(events.begin(), events.end(), [&](const std::string& l) {
            // The closing quote is part of the search, so a longer event name that merely starts
            // with this one does not match.
            return l.find("\"name\":\"" + name + "\"") != std::string::npos;
        });
    }
    void ExpectNoErrors() const {
        // EXPECT rather than ASSERT, so every logged error is reported and not just the first.
        for (const auto& e : log_.entries()) EXPECT_NE(e.level, sl::LogLevel::Error) << e.text;
    }

    sl::LogCapture log_;
};

TEST_F(EndScreens, WinCreditsTheRewardAtOnceCountsItUpAndTheAdvertTriplesIt) {
    PlayLevel(3);
    Referee()->EndLevel(true, 2.4f);
    EXPECT_EQ(Coins(), 72);  // 10 x 3 x 2.4, before any animation
    EXPECT_TRUE(Active(kWin));
    EXPECT_FALSE(Active("HUD/Coins")) << "the coin counter hides while an end screen is up";
    EXPECT_FALSE(Active("HUD/Level"));
    EXPECT_EQ(Label(P(kWin, "Multiplier")), "x2.4");
    // The advert button shows the total after tripling, 72 x 3 = 216, not the 144 still to be
    // added.
    EXPECT_EQ(Label(P(kWin, "Rv/Amount")), "<sprite=0> 216");
    EXPECT_EQ(Label(P(kWin, "Counter/Amount")), "<sprite=0> 72");
    EXPECT_TRUE(Active(P(kWin, "Rv")));
    EXPECT_FALSE(Active(P(kWin, "Continue")));
    // The balance already holds 72 while the label still reads 0: the count is only a display and
    // must not drive the payment.
    EXPECT_EQ(Label(P(kWin, "Reward/Total")), "0");

    Seconds(1.0);  // the count started after 0.5 s and runs for 1 s
    // Half of the one-second count has passed. Only the open range 0 to 72 is checked, so the
    // exact curve of the count does not matter.
    const int midway = std::stoi(Label(P(kWin, "Reward/Total")));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 72);
    // 1.6 s after opening, just past the end of the count at 1.5 s.
    Seconds(0.6);
    EXPECT_EQ(Label(P(kWin, "Reward/Total")), "72");
    EXPECT_FALSE(Active(P(kWin, "Continue")));
    Seconds(0.5);  // 2 s after opening
    EXPECT_TRUE(Active(P(kWin, "Continue")));
    EXPECT_TRUE(Active(P(kWin, "Counter")));

    // Earlier sounds are cleared so that the single entry checked below can only come from this
    // tap.
    world_->System<sl::AudioSystem>().ClearPlayed();
    Tap(P(kWin, "Rv"));
    EXPECT_EQ(Coins(), 72) << "nothing before the advert has paid";
    ASSERT_FALSE(TraceEvents("ad_request").empty());
    EXPECT_NE(TraceEvents("ad_request").back().find(R"("reward":"Get X3")"), std::string::npos);
    ASSERT_EQ(world_->System<sl::AudioSystem>().played().size(), 1u);
    EXPECT_EQ(world_->System<sl::AudioSystem>().played()[0].clip, "sfx/button");
    ASSERT_TRUE(RunUntil([&] { return Coins() != 72; }, 300));
    EXPECT_EQ(Coins(), 216);  // three times the reward in all
    EXPECT_FALSE(Active(P(kWin, "Rv")));
    EXPECT_FALSE(Active(P(kWin, "Counter")));
    EXPECT_TRUE(DesignEvent("WinUI : GetX3RewardButton"));
    Seconds(1.1);
    EXPECT_EQ(Label(P(kWin, "Reward/Total")), "216");
    // One record is written per payment, and the second carries the new total of 216 rather than
    // the difference of 144.
    const auto rewards = TraceEvents("level_reward");
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_NE(rewards[0].find("\"reward\":72"), std::string::npos) << rewards[0];
    EXPECT_NE(rewards[0].find("\"multiplier\":2.4"), std::string::npos) << rewards[0];
    EXPECT_NE(rewards[1].find("\"reward\":216"), std::string::npos) << rewards[1];

    Tap(P(kWin, "Continue"));
    EXPECT_EQ(SavedLevel(), 4);
    // The saved level moves on at the tap, but the scene follows later. Checking Referee() first
    // covers the time without one, and the ended flag rules out the referee of the finished level.
    ASSERT_TRUE(RunUntil([&] { return LevelScene() == 4 && Referee() && !Referee()->ended; }, 600));
    Seconds(0.6);
    EXPECT_FALSE(Active(kWin));
    EXPECT_TRUE(Active("HUD/Coins"));
    EXPECT_EQ(Label("HUD/Level/Panel/LevelLabel"), "Level 4");
    EXPECT_EQ(Label("HUD/Coins/Panel/Count"), "216");
    EXPECT_EQ(Coins(), 216);
    ExpectNoErrors();
}

TEST_F(EndScreens, TheWinScreenRunsAtNormalSpeedEvenWhenSlowMotionWasStillOn) {
    PlayLevel(1);
    sl::Scene* level = world_->scenes().GetSceneAt(1);
    auto& moments = level->CreateGameObject("Time").AddComponent<TimeManager>();
    Frames(1);
    moments.ScaleTime(0.2f, 1.0f);
    Seconds(0.5);
    // Proves that slow motion is really in force; otherwise the checks below would pass without
    // testing anything.
    ASSERT_LT(world_->time().timeScale(), 0.3f);
    Referee()->EndLevel(true);
    // Read before another frame runs, so the speed has to be normal as soon as the level ends.
    float lowest = world_->time().timeScale();
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Keeping the minimum catches slow motion that comes back for even one frame.
        lowest = std::min(lowest, world_->time().timeScale());
    }
    EXPECT_FLOAT_EQ(lowest, 1.0f);
    ExpectNoErrors();
}

TEST_F(EndScreens, RewardIsCappedAtLevelSevenAndTruncated) {
    // Without the cap, level 12 would pay 10 x 12 x 2.45 = 294.
    PlayLevel(12);
    Referee()->EndLevel(true, 2.45f);
    EXPECT_EQ(Coins(), 171);  // 10 x 7 x 2.45 = 171.5, truncated
}

struct NoAdvertCase {
    const char* ads;
};
// Joins the screen helpers with GetParam(), so each test below runs once per advert behaviour.
class EndScreensWithoutAdverts : public EndScreens, public ::testing::WithParamInterface<NoAdvertCase> {};

TEST_P(EndScreensWithoutAdverts, WinAdvertButtonGrantsNothing) {
    PlayLevel(1, GetParam().ads);
    Referee()->EndLevel(true, 1.0f);
    EXPECT_EQ(Coins(), 10);
    Tap(P(kWin, "Rv"));
    // The NoAds effect is expected only for "never"; with "fail" the advert does start but does
    // not complete. The std::string makes the comparison look at the text, not at the pointers.
    EXPECT_EQ(Playing("EndScreens/Win/NoAds"), std::string(GetParam().ads) == "never");
    Seconds(3.0);  // longer than an advert plays
    EXPECT_EQ(Coins(), 10);
    EXPECT_TRUE(Active(P(kWin, "Rv"))) << "the button stays for another try";
}

TEST_P(EndScreensWithoutAdverts, LoseSkipGrantsNothingAndKeepsTheScreen) {
    PlayLevel(2, GetParam().ads);
    Referee()->EndLevel(false);
    Tap(P(kLose, "Skip"));
    EXPECT_EQ(Playing("EndScreens/Lose/NoAds"), std::string(GetParam().ads) == "never");
    Seconds(3.0);
    EXPECT_EQ(SavedLevel(), 2);
    EXPECT_TRUE(Active(kLose));
}

// The advert setting becomes the suffix of the test name, so each value must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ads, EndScreensWithoutAdverts, ::testing::Values(NoAdvertCase{"never"}, NoAdvertCase{"fail"}),
                         [](const auto& info) { return std::string(info.param.ads); });

TEST_F(EndScreens, LoseRestartAppearsAfterTwoSecondsAndReplaysTheSameLevel) {
    PlayLevel(2);
    const size_t loads = Loads();
    Referee()->EndLevel(false);
    EXPECT_TRUE(Active(kLose));
    EXPECT_FALSE(Active("HUD/Coins"));
    EXPECT_TRUE(Active(P(kLose, "Skip")));
    Seconds(1.9);
    EXPECT_FALSE(Active(P(kLose, "Restart")));
    // 2.5 s in all: the button has appeared after 2 s and has had time to grow to full size, which
    // the scale check needs.
    Seconds(0.6);
    ASSERT_TRUE(Active(P(kLose, "Restart")));
    EXPECT_FLOAT_EQ(Find(P(kLose, "Restart"))->transform().localScale().x, 1.0f);
    Tap(P(kLose, "Restart"));
    EXPECT_EQ(Loads(), loads + 1);
    EXPECT_EQ(SavedLevel(), 2);
    ASSERT_TRUE(RunUntil([&] { return Referee() && !Referee()->ended; }, 600));
    EXPECT_EQ(LevelScene(), 2);
    Seconds(0.6);
    EXPECT_FALSE(Active(kLose));
    EXPECT_TRUE(Active("HUD/Coins"));
    EXPECT_TRUE(DesignEvent("LoseUI : RestartButton"));
    ExpectNoErrors();
}

TEST_F(EndScreens, LoseSkipByAdvertAdvancesTheLevelWithoutCoins) {
    PlayLevel(2);
    Referee()->EndLevel(false);
    Tap(P(kLose, "Skip"));
    EXPECT_TRUE(DesignEvent("LoseUI : SkipLvlButton"));
    ASSERT_FALSE(TraceEvents("ad_request").empty());
    EXPECT_NE(TraceEvents("ad_request").back().find(R"("reward":"SKIP LEVEL")"), std::string::npos);
    // The saved level changes once the advert has paid, and the next scene is loaded after that,
    // hence two separate waits.
    ASSERT_TRUE(RunUntil([&] { return SavedLevel() == 3; }, 300));
    ASSERT_TRUE(RunUntil([&] { return LevelScene() == 3 && Referee() && !Referee()->ended; }, 600));
    EXPECT_EQ(Coins(), 0);
    ExpectNoErrors();
}

TEST_F(EndScreens, FirstDeathOffersTheRevivalAfterOneSecond) {
    PlayLevel(1);
    Referee()->Die();
    // The checks at 0.95 s and 1.05 s close in on the one-second delay from both sides.
    Seconds(0.95);
    EXPECT_FALSE(Active(kRevive));
    Seconds(0.1);
    ASSERT_TRUE(Active(kRevive));
    EXPECT_TRUE(Menu()->ReviveUI()->AlreadyShown());
    EXPECT_EQ(Label(P(kRevive, "Timer/Seconds")), "5");
    EXPECT_TRUE(Active(P(kRevive, "Revive")));
    EXPECT_FALSE(Active(P(kRevive, "NoThanks")));
    Seconds(1.0);
    EXPECT_EQ(Label(P(kRevive, "Timer/Seconds")), "4");
    // 3.05 s after the death, so the decline button has appeared about 2 s after the screen
    // opened.
    Seconds(1.0);
    EXPECT_TRUE(Active(P(kRevive, "NoThanks")));
}

TEST_F(EndScreens, DecliningTheRevivalRestartsTheLevel) {
    PlayLevel(2);
    const size_t loads = Loads();
    Referee()->Die();
    // One second until the screen opens and two until the decline button shows, with half a second
    // to spare.
    Seconds(3.5);
    Tap(P(kRevive, "NoThanks"));
    EXPECT_FALSE(Active(kRevive));
    EXPECT_EQ(Loads(), loads + 1);
    EXPECT_EQ(SavedLevel(), 2);
    EXPECT_TRUE(DesignEvent("ReviveUI : NoThanksButton"));
    Seconds(5.0);  // the stopped countdown must not restart it again
    EXPECT_EQ(Loads(), loads + 1);
    ExpectNoErrors();
}

TEST_F(EndScreens, CountdownRunningOutRestartsTheLevelOnce) {
    PlayLevel(2);
    const size_t loads = Loads();
    Referee()->Die();
    // One second of delay plus the five-second countdown; the restart is still to come at this
    // point.
    Seconds(1.0 + 5.0);
    EXPECT_EQ(Loads(), loads);
    Seconds(0.4);  // the timer shrinks for 0.3 s, then restarts
    EXPECT_EQ(Loads(), loads + 1);
    EXPECT_TRUE(DesignEvent("ReviveUI : TimerEnd"));
    EXPECT_FALSE(Active(kRevive));
    Seconds(3.0);
    EXPECT_EQ(Loads(), loads + 1);
    ExpectNoErrors();
}

TEST_F(EndScreens, DecliningWhileTheCountdownShrinksRestartsOnce) {
    PlayLevel(2);
    const size_t loads = Loads();
    Referee()->Die();
    // 0.1 s into the 0.3 s shrink, when the countdown's own restart is already under way. The tap
    // must replace it, not add a second load.
    Seconds(1.0 + 5.0 + 0.1);
    ASSERT_TRUE(Active(kRevive));
    Tap(P(kRevive, "NoThanks"));
    Seconds(1.0);
    EXPECT_EQ(Loads(), loads + 1);
}

TEST_F(EndScreens, RevivalByAdvertClosesTheScreenWithoutRestart) {
    PlayLevel(2);
    const size_t loads = Loads();
    Referee()->Die();
    Seconds(1.5);
    Tap(P(kRevive, "Revive"));
    EXPECT_TRUE(DesignEvent("ReviveUI : ReviveButton"));
    const std::string frozen = Label(P(kRevive, "Timer/Seconds"));
    ASSERT_TRUE(RunUntil([&] { return !Active(kRevive); }, 300));
    // Longer than the whole countdown, so a timer still running would show up as an extra load.
    Seconds(6.0);
    EXPECT_EQ(Loads(), loads) << "a revived player goes on in the same attempt";
    EXPECT_EQ(frozen, "5") << "the countdown stopped when the advert began";
    ExpectNoErrors();
}

TEST_F(EndScreens, UncompletedRevivalAdvertLeavesTheCountdownFrozen) {
    PlayLevel(2, "fail");
    const size_t loads = Loads();
    Referee()->Die();
    Seconds(1.5);
    Tap(P(kRevive, "Revive"));
    // The countdown would have ended long before this, so the unchanged load count shows that it
    // stays stopped. Declining is then the way out.
    Seconds(8.0);
    EXPECT_TRUE(Active(kRevive));
    EXPECT_EQ(Loads(), loads);
    Tap(P(kRevive, "NoThanks"));
    EXPECT_EQ(Loads(), loads + 1);
}

TEST_F(EndScreens, NoAdvertReadyKeepsTheCountdownRunning) {
    PlayLevel(2, "never");
    const size_t loads = Loads();
    Referee()->Die();
    Seconds(1.5);
    Tap(P(kRevive, "Revive"));
    EXPECT_TRUE(Playing("EndScreens/Revive/NoAds"));
    // 6.5 s after the death, past the 6.3 s (1 + 5 + 0.3) at which an undisturbed countdown
    // restarts the level.
    Seconds(5.0);
    EXPECT_EQ(Loads(), loads + 1);
}

TEST_F(EndScreens, CoinCounterFollowsChangesMadeWhileItIsHidden) {
    PlayLevel(1);
    Referee()->EndLevel(true, 1.0f);
    CoinsBalance::Add(5, "test");
    Tap(P(kWin, "Rv"));
    // The win pays 10, the test adds 5 and the advert adds 20, giving 35. Setting the balance to
    // the tripled reward would give 30 and lose the 5.
    ASSERT_TRUE(RunUntil([&] { return Coins() == 35; }, 300));
    Seconds(2.0);
    Tap(P(kWin, "Continue"));
    Seconds(1.0);
    EXPECT_TRUE(Active("HUD/Coins"));
    EXPECT_EQ(Label("HUD/Coins/Panel/Count"), "35");
}

}  // namespace
