/*
 * Runs the advert, analytics, rating and reminder services inside a simulated world and checks
 * what they leave behind. StartAds() builds a small world with just the advert parts, while
 * StartRun() is used where levels must be played. Results are read from the components, from trace
 * events and from the lines of analytics.jsonl. Time moves by ticks, so cool-downs of many seconds
 * need no real waiting. Worlds started in the same test share a data folder, which is how a later
 * start sees what an earlier one stored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "flow/GameC.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "save/SaveLoadSystem.h"
#include "services/ABTestController.h"
#include "services/AdjustEventsHelper.h"
#include "services/AnalyticsHelper.h"
#include "services/ImpressionHelper.h"
#include "services/NotificationsController.h"
#include "services/RateUsHelper.h"
#include "tests/flow/GameLoopFixture.h"

namespace {

class Services : public GameLoopFixture {
protected:
    // A world of only the advert services, for cool-down timing.
    void StartAds(const std::string& ads = "always") {
        world_.reset();
        sl::WorldOptions o;
        o.dataDir = dataDir_.string();
        // The tests use three values: with "always" adverts play, with "fail" one is asked for but
        // does not succeed, and with "never" none is ready.
        o.settings["ads"] = ads;
        world_ = std::make_unique<sl::World>(o);
        world_->trace().KeepInMemory(true);
        world_->scenes().SetBuildList({{"boot", "", [](sl::Scene& s) {
                                            s.CreateGameObject("Brisvale").AddComponent<sl::BrisvaleManager>();
                                            s.CreateGameObject("Ads").AddComponent<AdController>();
                                        }}});
        world_->scenes().LoadScene(0);
        // One frame lets the components start before a test calls them.
        Frames(1);
    }
    // Looked up at each use and not kept, since StartAds() replaces the world and a stored pointer
    // would dangle.
    AdController* Ads() { return AdController::InstanceOrNull(); }
    // Ticks at 60 frames a second until the clock reaches t, so it can stop up to about 0.017 s
    // late. The time limits in the tests leave room for that. A t already passed does nothing.
    void RunToSecond(float t) {
        while (world_->time().time() < t) world_->Tick(1.0 / 60.0);
    }
    // Returns one string per event written so far. If the file does not exist yet, the list is
    // empty.
    std::vector<std::string> AnalyticsLines() {
        std::vector<std::string> out;
        std::ifstream in(dataDir_ / "analytics.jsonl");
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST_F(Services, InterstitialCooldowns) {
    StartAds();
    int loads = 0;
    Ads()->ShowInterstitial([&] { ++loads; });  // inside the first 15 s: at once, no advert
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(TraceEvents("ad_request").empty());

    RunToSecond(100);
    EXPECT_TRUE(Ads()->IsIntersttialReady());
    Ads()->ShowInterstitial([&] { ++loads; });
    Frames(2);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(TraceEvents("ad_request").size(), 1u);
    // The advert was shown at about 100 s and the next one may come 15 s later, hence 115.
    EXPECT_NEAR(Ads()->nextTimeToShowInterstitial, 115.0f, 0.1f);
    RunToSecond(110);
    EXPECT_FALSE(Ads()->IsIntersttialReady());
    ASSERT_TRUE(Ads()->IsRewardedReady());
    // -1 means not paid yet. The callback stores the moment of the reward, from which the later
    // times are counted.
    float paidAt = -1;
    Ads()->ShowRewarded("Get X3", [&] { paidAt = world_->time().time(); });
    RunToSecond(114.9f);
    ASSERT_GT(paidAt, 110.0f);  // pays out when the advert has played to its end
    // A paid reward moves the next interstitial to 30 s after the payment. If it paid at 112 s,
    // the next would be at 142 s and no longer at 115 s.
    EXPECT_NEAR(Ads()->nextTimeToShowInterstitial, paidAt + 30.0f, 0.02f);
    // Stopping 0.1 s before and after the limit keeps the checks on the right side of it even with
    // a frame of overshoot.
    RunToSecond(paidAt + 29.9f);
    EXPECT_FALSE(Ads()->IsIntersttialReady());
    RunToSecond(paidAt + 30.1f);
    EXPECT_TRUE(Ads()->IsIntersttialReady());
}

TEST_F(Services, FailingInterstitialStillLoadsAndKeepsTheCooldown) {
    StartAds("fail");
    // Past the first 15 seconds, where an interstitial would be skipped without a request.
    RunToSecond(20);
    const float before = Ads()->nextTimeToShowInterstitial;
    int loads = 0;
    Ads()->ShowInterstitial([&] { ++loads; });
    Frames(3);
    // The load callback must run exactly once even though the advert failed, or the game would
    // wait forever or load twice.
    EXPECT_EQ(loads, 1);
    EXPECT_FLOAT_EQ(Ads()->nextTimeToShowInterstitial, before);
}

TEST_F(Services, RewardedClosedEarlyGrantsNothing) {
    StartAds();
    RunToSecond(20);
    const float before = Ads()->nextTimeToShowInterstitial;
    bool granted = false, failed = false;
    Ads()->ShowRewarded(
        "Revive", [&] { granted = true; }, [&] { failed = true; });
    Frames(5);
    // The advert has to be playing already to be closed, so a few frames pass first. Closing it
    // runs the failure callback, not the reward, and leaves the interstitial time as it was.
    sl::BrisvaleManager::Instance()->CloseAdvertEarly();
    Frames(5);
    EXPECT_FALSE(granted);
    EXPECT_TRUE(failed);
    EXPECT_FLOAT_EQ(Ads()->nextTimeToShowInterstitial, before);
}

TEST_F(Services, NoAdvertReadyMeansNoReward) {
    StartAds("never");
    EXPECT_FALSE(Ads()->IsRewardedReady());
}

TEST_F(Services, ProgressionEventsFollowTheAnalyticsIndex) {
    StartRun();
    ASSERT_TRUE(RunUntilLoaded(1));
    Game()->LevelEnd(true);
    // Without the guard this would add a seventh progression line and shift the ones after it.
    AnalyticsHelper::CompleteLevel();  // a second completion without a start sends nothing
    Game()->NextLevel();
    ASSERT_TRUE(RunUntilLoaded(2));
    Game()->LevelEnd(false);
    Game()->RestartLevel();
    Frames(10);
    Game()->LevelEnd(false);
    std::vector<std::string> progression;
    for (const auto& l : AnalyticsLines()) {
        if (l.find("\"progression\"") != std::string::npos) progression.push_back(l);
    }
    // Six lines: start and complete for level 1, then start and fail twice for level 2, as the
    // restart sends a start of its own. The assert also protects the indexing below.
    ASSERT_EQ(progression.size(), 6u);
    EXPECT_NE(progression[0].find("\"type\":\"Start\",\"level\":\"1\""), std::string::npos);
    EXPECT_NE(progression[1].find("\"type\":\"Complete\",\"level\":\"1\""), std::string::npos);
    EXPECT_NE(progression[2].find("\"type\":\"Start\",\"level\":\"2\""), std::string::npos);
    EXPECT_NE(progression[3].find("\"type\":\"Fail\",\"level\":\"2\""), std::string::npos);
    EXPECT_NE(progression[4].find("\"type\":\"Start\",\"level\":\"2\""), std::string::npos);
    EXPECT_NE(progression[5].find("\"type\":\"Fail\",\"level\":\"2\""), std::string::npos);
    // The stored index moved to 2 when level 1 was completed, and the two failures did not change
    // it.
    EXPECT_EQ(world_->prefs().GetInt("AH_GA_Level"), 2);
    EXPECT_EQ(TraceEvents("analytics").size(), AnalyticsLines().size());
}

TEST_F(Services, MilestoneLevelsTrackTheirTokenOnce) {
    StartRun();
    auto& helper = world_->scenes().GetSceneAt(0)->CreateGameObject("Adjust").AddComponent<AdjustEventsHelper>();
    helper.level20 = "tok20";
    ASSERT_TRUE(RunUntilLoaded(1));
    // The saved level is set by hand, so the run need not play 20 levels. Ending at 20 sends the
    // token, and ending again at 21 must not repeat it.
    SLS::Data().Game.Level.SetValue(20);
    Game()->LevelEnd(true);
    SLS::Data().Game.Level.SetValue(21);
    Game()->LevelEnd(true);
    int count = 0;
    // The comparison gives 0 or 1, so the sum counts the matching lines.
    for (const auto& l : AnalyticsLines()) count += l.find("\"token\":\"tok20\"") != std::string::npos;
    EXPECT_EQ(count, 1);
}

TEST_F(Services, ImpressionsAreReportedWithTheirParameters) {
    StartAds();
    world_->scenes().GetSceneAt(0)->CreateGameObject("Impressions").AddComponent<ImpressionHelper>();
    // The helper needs a frame to start before the banner appears, or it would miss the
    // impression.
    Frames(1);
    Ads()->ShowBanner();
    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"name\":\"custom_ad_impression\",\"params\":{\"ad_platform\":\"LocalMediation\",\"ad_"
                            "source\":\"LocalNetwork\""),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("\"ad_format\":\"\",\"currency\":\"USD\",\"value\":\"0.0004\""), std::string::npos)
        << lines[0];
}

TEST_F(Services, RemoteValuesDoNotChangeTheDefaultSequence) {
    // The file must be there before the world starts, since the values are loaded from then on.
    std::ofstream(dataDir_ / "remote_config.json") << R"({"level_sequence":"3,2,1","flag":"true","count":"7"})";
    StartAds();
    auto& ab = world_->scenes().GetSceneAt(0)->CreateGameObject("AB").AddComponent<ABTestController>();
    bool ready = false;
    Frames(1);
    ab.OnInitialized.Subscribe(this, [&] { ready = true; });
    Frames(3);
    EXPECT_TRUE(ready);
    // The remote sequence is 3,2,1 and can be read by its key below, yet the levels still follow
    // the built-in order of 1 to 23.
    EXPECT_EQ(ab.LevelSequence(), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23");
    EXPECT_EQ(ab.GetStringValue("level_sequence"), "3,2,1");
    EXPECT_TRUE(ab.GetBoolValue("flag"));
    EXPECT_EQ(ab.GetIntValue("count"), 7);
    // Reading text as a number takes the leading digits and stops at the comma, so "3,2,1" gives
    // 3.
    EXPECT_EQ(ab.GetIntValue("level_sequence"), 3);
}

TEST_F(Services, CoinReminderIsRescheduledAtEveryStart) {
    for (int run = 0; run < 2; ++run) {
        StartAds();
        // The second pass starts a day later on the same data folder. One reminder must remain,
        // counted from 4 March and so due on 5 March.
        world_->clock().SetNow(sl::DateTime::FromParts(2026, 3, 3 + run, 15, 0, 0));
        auto& n = world_->scenes()
                      .GetSceneAt(0)
                      ->CreateGameObject("Notes")
                      .AddComponent<Ondrel::Notifications::NotificationsController>();
        n.notificationDelayInHours = 24;
        Frames(1);
    }
    auto scheduled = sl::BrisvaleManager::Instance()->ScheduledNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].fireTime.Format(), "2026-03-05T10:00:00");
    EXPECT_EQ(scheduled[0].title, "FREE MONEY OMG!");
    EXPECT_EQ(scheduled[0].channel, "channel_id");
}

TEST_F(Services, RatingPromptFromLevelTenOncePerRunAndWeek) {
    // Each call is a new launch of the app at the given time and level, and returns the prompts
    // shown in that launch alone.
    auto run = [&](sl::DateTime now, int level) {
        StartRun();
        world_->clock().SetNow(now);
        world_->scenes().GetSceneAt(0)->CreateGameObject("Rate").AddComponent<RateUsHelper>();
        Frames(1);
        SLS::Data().Game.Level.SetValue(level);
        // There are 23 levels and higher numbers wrap round: level 12 loads 12, while level 24
        // would load 1 again.
        RunUntilLoaded(1 + (level - 1) % 23);
        return sl::BrisvaleManager::Instance()->ratingPromptsShown();
    };
    const auto day1 = sl::DateTime::FromParts(2026, 3, 1, 12, 0, 0);
    EXPECT_EQ(run(day1, 9), 0);
    EXPECT_EQ(run(day1, 10), 1);
    Game()->RestartLevel();
    Frames(10);
    EXPECT_EQ(sl::BrisvaleManager::Instance()->ratingPromptsShown(), 1);  // once a run
    // Three days after the prompt is too soon although the level is high enough. Seven full days
    // after it, the next call shows one again.
    EXPECT_EQ(run(day1.AddDays(3), 11), 0);
    EXPECT_EQ(run(day1.AddDays(7), 12), 1);
}

}  // namespace
