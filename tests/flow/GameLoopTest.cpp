/*
 * Plays the game loop through its controller: first start, next and restart, saved progress, the
 * mapping of level numbers to scenes, interstitials and consent. Most tests start a run with the
 * fixture, wait until a level scene is loaded, call the controller and then look at scenes, saved
 * data or trace events. Level numbers in the save can grow without limit, while there are only 23
 * level scenes, so the two are checked separately. The range check at the level controller builds
 * its own small world instead.
 */
#include "tests/flow/GameLoopFixture.h"

#include "save/SaveLoadSystem.h"
#include "services/AnalyticsHelper.h"

#include <limits>

namespace {

TEST_F(GameLoopFixture, FreshRunLoadsSceneOneAndRaisesFirstLoadedOnce) {
    StartRun();
    int firstLoaded = 0;
    int loaded = 0;
    // The game object must exist before the events can be subscribed to, and the first level must
    // not have loaded yet.
    Frames(1);  // services start
    Game()->OnFirstLevelLoaded.Subscribe(this, [&] { ++firstLoaded; });
    Game()->OnLevelLoaded.Subscribe(
        this, [&](int) { ++loaded; }, &loaded);
    ASSERT_TRUE(RunUntilLoaded(1));
    // The boot scene stays loaded beside one level, so a level that was not unloaded would make
    // this 3.
    EXPECT_EQ(world_->scenes().sceneCount(), 2);
    EXPECT_EQ(firstLoaded, 1);
    Game()->RestartLevel();  // level 1: no interstitial
    Frames(10);
    EXPECT_EQ(LoadedLevelScene(), 1);
    // The first load and the restart each count once, while the first-loaded event must not come a
    // second time.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(firstLoaded, 1);
    EXPECT_EQ(TraceEvents("level_start_loading").size(), 2u);
}

TEST_F(GameLoopFixture, LevelNumberSurvivesARestartOfTheProgram) {
    StartRun();
    ASSERT_TRUE(RunUntilLoaded(1));
    Game()->NextLevel();  // after level 1: no interstitial
    ASSERT_TRUE(RunUntilLoaded(2));
    Frames(5);
    StartRun();  // a new run on the same data folder
    // The new run starts at level 2 only if it read the number from the folder, since a fresh save
    // begins at level 1.
    ASSERT_TRUE(RunUntilLoaded(2));
    EXPECT_EQ(SLS::Data().Game.Level.Value(), 2);
}

TEST_F(GameLoopFixture, NextLevelAtTheTopOfTheRangeDoesNotWrap) {
    StartRun();
    ASSERT_TRUE(RunUntilLoaded(1));
    // Adding 1 to the largest int overflows, which is undefined for signed numbers. The number
    // must stay as it is, and some level must still be loaded.
    SLS::Data().Game.Level.SetValue(std::numeric_limits<int>::max());
    Game()->NextLevel();
    Frames(10);
    EXPECT_EQ(SLS::Data().Game.Level.Value(), std::numeric_limits<int>::max());
    EXPECT_GE(LoadedLevelScene(), 1);
}

struct MappingCase {
    int savedLevel;
    int offset;
    int expectedScene;
};

class LevelMapping : public GameLoopFixture, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(LevelMapping, SavedLevelLoadsTheMappedScene) {
    const MappingCase c = GetParam();
    StartRun(23, c.offset);
    Frames(1);
    // Set after the services have started but before the first level loads, so the run begins with
    // this number.
    SLS::Data().Game.Level.SetValue(c.savedLevel);
    ASSERT_TRUE(RunUntilLoaded(c.expectedScene)) << "level " << c.savedLevel << " offset " << c.offset;
    EXPECT_EQ(world_->scenes().GetSceneAt(1)->name(), "level" + std::to_string(c.expectedScene));
}

// Levels up to 23 map to themselves, and the offset plays no part: level 5 with offset 5 is scene
// 5. Later levels cycle through the scenes after the offset. With offset 5 these are the 18 scenes
// 6 to 23, so level 24 gives 6, level 41 gives 23, and level 42 starts again at 6.
INSTANTIATE_TEST_SUITE_P(Cases, LevelMapping,
                         ::testing::Values(MappingCase{1, 0, 1}, MappingCase{23, 0, 23}, MappingCase{24, 0, 1},
                                           MappingCase{24, 5, 6}, MappingCase{41, 5, 23}, MappingCase{42, 5, 6},
                                           MappingCase{5, 5, 5}));

TEST(LevelsControllerMath, AdjustLevelNumberStaysInRangeForAnyInput) {
    sl::World world;
    std::vector<sl::BuildEntry> build = {{"boot", "", [](sl::Scene& s) {
                                              auto& o = s.CreateGameObject("Levels");
                                              o.AddComponent<SceneLevelsProvider>();
                                              o.AddComponent<LevelsController>();
                                          }}};
    for (int i = 0; i < 23; ++i) build.push_back({"l", "", [](sl::Scene&) {}});
    world.scenes().SetBuildList(build);
    sl::LogCapture quiet;
    world.scenes().LoadScene(0);
    auto* lc = world.scenes().GetSceneAt(0)->Find("Levels")->GetComponent<LevelsController>();
    // An offset of 22 leaves a cycle of one scene. With 23 and 40 none is left, where a plain
    // remainder would divide by 0.
    for (int offset : {0, 5, 22, 23, 40}) {
        lc->levelOffset = offset;
        // Covers numbers below the first level, both sides of the last scene, and one far beyond
        // it.
        for (int n : {-5, 0, 1, 23, 24, 1000000}) {
            const int scene = lc->AdjustLevelNumber(n);
            EXPECT_GE(scene, 1) << n << " " << offset;
            EXPECT_LE(scene, 23) << n << " " << offset;
        }
    }
}

TEST_F(GameLoopFixture, InterstitialRuleOfNextAndRestart) {
    StartRun();
    ASSERT_TRUE(RunUntilLoaded(1));
    // Past the quiet time of the first 15 s so an interstitial would be due.
    Frames(60 * 16);
    auto requests = [&] { return TraceEvents("ad_request").size(); };
    // Requests made during startup are counted here, so the later checks compare differences and
    // not totals.
    const size_t before = requests();
    Game()->RestartLevel();  // level 1: none
    ASSERT_TRUE(RunUntilLoaded(1));
    Frames(10);
    EXPECT_EQ(requests(), before);
    Game()->NextLevel();  // after level 1: none
    Frames(10);
    EXPECT_EQ(LoadedLevelScene(), 2);
    EXPECT_EQ(requests(), before);
    Game()->RestartLevel();  // after level 2: asks for one
    // Ten frames are enough both for the request to be traced and for level 2 to be loaded again.
    Frames(10);
    EXPECT_EQ(requests(), before + 1);
    EXPECT_EQ(LoadedLevelScene(), 2);
    Game()->NextLevel();  // within the cool-down after the shown one: asks none, loads at once
    Frames(10);
    EXPECT_EQ(requests(), before + 1);
    EXPECT_EQ(LoadedLevelScene(), 3);
}

TEST_F(GameLoopFixture, ConsentStillNeededHoldsEverythingBack) {
    StartRun(23, 0, "always", "pending");
    Frames(120);
    // Only the boot scene is loaded after two seconds, because loading waits for the answer as
    // well as the banner does.
    EXPECT_EQ(world_->scenes().sceneCount(), 1);
    auto* sdk = sl::BrisvaleManager::Instance();
    ASSERT_NE(sdk, nullptr);
    EXPECT_FALSE(sdk->bannerVisible());
    EXPECT_TRUE(sdk->consentDialogOpen());
    sdk->AnswerConsent(true);
    ASSERT_TRUE(RunUntilLoaded(1));
    EXPECT_TRUE(sdk->bannerVisible());
    // The answer is kept: the next run does not ask again.
    StartRun(23, 0, "always", "pending");
    // This run is set to pending again, so a level can load only because the earlier answer was
    // found in the data folder.
    ASSERT_TRUE(RunUntilLoaded(1));
}

TEST_F(GameLoopFixture, LoadLevelResetsTheTimeScale) {
    StartRun();
    ASSERT_TRUE(RunUntilLoaded(1));
    world_->time().SetTimeScale(0.2f);
    Game()->LoadLevel();
    // Checked without running a frame, so LoadLevel itself must restore the speed, before the new
    // scene is in place.
    EXPECT_FLOAT_EQ(world_->time().timeScale(), 1.0f);
}

}  // namespace
