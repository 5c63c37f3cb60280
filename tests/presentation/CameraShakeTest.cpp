/*
 * Checks the two ways to shake a virtual camera: CameraShaker, which plays a preset on whichever
 * camera is live, and VirtualCameraShaker, which shakes the camera it sits on. Both work by
 * writing the amplitude of the camera's noise, so the tests read that value after a counted number
 * of frames of 1/60 s. Durations run in game time, and the frame of the call already shows the
 * full intensity.
 */
#include <gtest/gtest.h>

#include "presentation/VirtualCameraShaker.h"
#include "tests/presentation/PresentationRig.h"

namespace {

using prestest::RigTest;

class CameraShakeTest : public RigTest {};

TEST_F(CameraShakeTest, AFadingShakeStartsAtItsIntensityAndFadesLinearlyToZero) {
    auto& live = AddVcam("Running");
    auto& preset = AddPreset("Fade", 2.0f, 0.5f, true);
    InFrame([&] { shaker->Shake(preset); });
    EXPECT_FLOAT_EQ(Gain(live), 2.0f);  // the frame of the call
    Frame(15);                          // 0.25 s of game time
    EXPECT_NEAR(Gain(live), 1.0f, 1e-3f);
    // 29 frames make 0.483 s, so about 2 x (1 - 0.967) = 0.07 is left.
    Frame(14);
    EXPECT_GT(Gain(live), 0.0f);
    Frame(1);  // 0.5 s, give or take the rounding of the frame times
    EXPECT_NEAR(Gain(live), 0.0f, 1e-4f);
    Frame(1);
    EXPECT_FLOAT_EQ(Gain(live), 0.0f);
}

TEST_F(CameraShakeTest, AHeldShakeLastsItsGameTimeAndLongerInRealTimeDuringSlowMotion) {
    auto& live = AddVcam("Running");
    auto& preset = AddPreset("Hold", 1.5f, 0.5f, false);
    for (float scale : {1.0f, 0.5f}) {
        world.time().SetTimeScale(scale);
        InFrame([&] { shaker->Shake(preset); });
        int frames = 0;
        // At time scale 0.5 a frame counts for 1/120 s, so the same half second takes 60 frames
        // instead of 30. The limit of 200 ends the loop if the shake never does.
        while (Gain(live) > 0 && frames < 200) {
            EXPECT_FLOAT_EQ(Gain(live), 1.5f);
            Frame();
            ++frames;
        }
        EXPECT_NEAR(frames, 30 / scale, 1) << "time scale " << scale;
    }
}

TEST_F(CameraShakeTest, TheFirstShakeToEndCutsOffOneStillRunning) {
    auto& live = AddVcam("Running");
    auto& longShake = AddPreset("Long", 1.0f, 2.0f, false);
    auto& shortShake = AddPreset("Short", 3.0f, 0.2f, false);
    InFrame([&] { shaker->Shake(longShake); });
    Frame(10);
    InFrame([&] { shaker->Shake(shortShake); });
    EXPECT_FLOAT_EQ(Gain(live), 3.0f);  // not merged: the newest intensity at once
    // The short shake needs 12 frames and the long one 120. The one that ends writes zero, and a
    // held shake does not write its gain again each frame, so nothing restores the 1.0 of the long
    // one.
    Frame(13);
    EXPECT_FLOAT_EQ(Gain(live), 0.0f);  // the long one is still running but the amplitude is gone
}

TEST_F(CameraShakeTest, ARoutineKeepsItsCameraAfterTheLiveCameraChanges) {
    auto& first = AddVcam("Start");
    auto& preset = AddPreset("Hold", 1.0f, 0.3f, false);
    InFrame([&] { shaker->Shake(preset); });
    // With equal priority, the camera activated last becomes the live one.
    auto& second = AddVcam("Running");
    ASSERT_TRUE(second.isLive());
    Frame(5);
    EXPECT_FLOAT_EQ(Gain(first), 1.0f);
    EXPECT_FLOAT_EQ(Gain(second), 0.0f);
    Frame(15);
    EXPECT_FLOAT_EQ(Gain(first), 0.0f);
    EXPECT_FLOAT_EQ(Gain(second), 0.0f);  // never touched
    InFrame([&] { shaker->Shake(preset); });
    EXPECT_FLOAT_EQ(Gain(second), 1.0f);  // a new shake goes to the camera live now
}

TEST_F(CameraShakeTest, ALiveCameraWithoutNoiseLogsAndIsSkipped) {
    AddVcam("Plain", true, false);
    auto& preset = AddPreset("Hold", 1.0f, 0.3f, false);
    InFrame([&] { shaker->Shake(preset); });
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "No perlin noise on virtual camera"));
    // No routine is left behind, as there is no amplitude to drive or reset.
    EXPECT_EQ(world.routines().RunningCount(), 0u);
    log.Clear();
}

TEST_F(CameraShakeTest, TheShakerFindsTheBrainOnItsObjectAndShakesWhatItSeesLive) {
    EXPECT_EQ(shaker->brain.Get(), brain);
    auto& low = AddVcam("Low");
    low.priority = 5;
    auto& high = AddVcam("High");
    high.priority = 20;
    auto& preset = AddPreset("Hold", 0.7f, 0.3f, false);
    // Priority decides first; the order of activation counts only between equals.
    AddVcam("Newest").priority = 5;  // activated last, but of lower priority
    InFrame([&] { shaker->Shake(preset); });
    EXPECT_FLOAT_EQ(Gain(high), 0.7f);
    EXPECT_FLOAT_EQ(Gain(low), 0.0f);
}

TEST_F(CameraShakeTest, AVirtualCameraShakerHoldsItsAmplitudeForItsTime) {
    auto& v = AddVcam("Combat");
    // A gain other than zero makes the silencing at the start visible.
    v.noise()->amplitudeGain = 1.0f;
    auto& own = v.gameObject().AddComponent<VirtualCameraShaker>();
    Frame();
    EXPECT_EQ(own._perlinCamera.Get(), v.noise());
    EXPECT_FLOAT_EQ(Gain(v), 0.0f);  // silenced when it starts
    // 0.26 s falls between 15 frames (0.25 s) and 16 (0.267 s), so rounding of the frame times
    // cannot shift the end.
    InFrame([&] { own.ShakeCamera(2.5f, 0.26f); });
    Frame(14);  // 15 frames of 1/60 s counted, 0.01 s left
    EXPECT_FLOAT_EQ(Gain(v), 2.5f);
    Frame(1);
    EXPECT_FLOAT_EQ(Gain(v), 0.0f);
}

}  // namespace
