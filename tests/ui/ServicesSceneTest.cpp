/*
 * Starts the services scene with an empty save and checks that level 1 loads with its label and
 * zero coins.
 */
#include "tests/ui/ScreensFixture.h"

#include "platform/data/SceneLoader.h"
#include "platform/device/Log.h"

namespace {

TEST_F(ScreensWorld, ServicesSceneLoadsAndStartsTheFirstLevel) {
    sl::LogCapture log;
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_EQ(LevelScene(), 1);
    EXPECT_EQ(Label("HUD/Level/Panel/LevelLabel"), "Level 1");
    EXPECT_EQ(Label("HUD/Coins/Panel/Count"), "0");
}

}  // namespace
