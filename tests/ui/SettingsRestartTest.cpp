/*
 * Works the settings panel by taps and checks that a changed setting outlives its world and
 * reaches the volume, the haptics and the icons. A second test presses the gear again during the
 * fade.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/device/Haptics.h"
#include "platform/ui/Image.h"
#include "tests/ui/ScreensFixture.h"

namespace {

TEST_F(ScreensWorld, SoundOffAndVibrationOnSurviveARestartAndDriveVolumeAndHaptics) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Tap("HUD/Settings/Gear");
    Seconds(0.3);
    Tap("HUD/Settings/Sound");
    ASSERT_FALSE(SLS::Data().Settings.SoundEnabled.Value());
    Seconds(1.5);  // past the save quiet period

    // The new world opens the same data folder, so the values below come from what the first one
    // saved.
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_FALSE(SLS::Data().Settings.SoundEnabled.Value());
    EXPECT_TRUE(SLS::Data().Settings.VibrationEnabled.Value());
    EXPECT_FLOAT_EQ(world_->System<sl::AudioSystem>().listenerVolume(), 0.0f);
    EXPECT_TRUE(world_->haptics().enabled());
    EXPECT_EQ(Find("HUD/Settings/Sound/Icon")->GetComponent<sl::Image>()->sprite, "ui/sound_off");
    EXPECT_EQ(Find("HUD/Settings/Vibration/Icon")->GetComponent<sl::Image>()->sprite, "ui/vibration_on");
}

}  // namespace

namespace {

TEST_F(ScreensWorld, TheGearPressedTwiceQuicklyEndsWithTheTogglesHidden) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Tap("HUD/Settings/Gear");  // the fade in is under way (a tap takes two frames)
    Tap("HUD/Settings/Gear");
    Seconds(0.3);
    EXPECT_FALSE(Find("HUD/Settings/Sound")->activeSelf());
    EXPECT_FALSE(Find("HUD/Settings/Vibration")->activeSelf());
    // The toggles being inactive is not enough: the underlay must have faded out too, so the
    // second press has to replace the running fade in.
    EXPECT_FLOAT_EQ(Find("HUD/Settings/Underlay")->GetComponent<sl::Image>()->alpha(), 0.0f);
}

}  // namespace
