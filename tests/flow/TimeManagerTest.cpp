// Slow-motion moments on the global time scale, timed in real time.
#include <gtest/gtest.h>

#include <vector>

#include "core/TimeScalePreset.h"
#include "flow/TimeManager.h"
#include "platform/device/Trace.h"
#include "tests/core/CoreTestWorld.h"

namespace {

class SlowMotion : public coretest::CoreWorldTest {
protected:
    void SetUp() override {
        CoreWorldTest::SetUp();
        sl::GameObject& o = scene->CreateGameObject("Time");
        manager = &o.AddComponent<TimeManager>();
        preset = &o.AddComponent<TimeScalePreset>();
        world.trace().KeepInMemory(true);
        Frame();
    }
    // Starts a moment inside a frame, as game code does, and records the scale after every frame.
    void Play(float timeScale, float duration) {
        InFrame([this, timeScale, duration] {
            preset->timeScale = timeScale;
            preset->duration = duration;
            manager->ScaleTime(preset);
        });
    }
    float Scale() const { return world.time().timeScale(); }

    TimeManager* manager = nullptr;
    TimeScalePreset* preset = nullptr;
};

TEST_F(SlowMotion, PresetFollowsTheEaseHoldAndReturnOverRealTime) {
    Play(0.2f, 0.5f);
    std::vector<float> scales{Scale()};  // index = frames since the start
    for (int i = 0; i < 110; ++i) {
        Frame();
        scales.push_back(Scale());
    }
    // 0.6 after 0.1 s, 0.2 from 0.2 s to about 1.0 s, back to 1 at about 1.2 s, over at about 1.5 s.
    EXPECT_NEAR(scales[0], 1.0f, 1e-5f);
    EXPECT_NEAR(scales[3], 1.0f - 0.8f * 0.25f, 1e-4f);
    EXPECT_NEAR(scales[6], 0.6f, 1e-4f);
    for (int i = 12; i <= 59; ++i) EXPECT_NEAR(scales[i], 0.2f, 1e-4f) << "frame " << i;
    EXPECT_GT(scales[66], 0.3f) << "eases back after the hold";
    EXPECT_LT(scales[66], 0.9f);
    for (int i = 62; i <= 71; ++i) EXPECT_GE(scales[i], scales[i - 1] - 1e-6f) << "frame " << i;
    for (int i = 73; i <= 110; ++i) EXPECT_NEAR(scales[i], 1.0f, 1e-4f) << "frame " << i;
    ASSERT_EQ(world.trace().lines().size(), 1u);
    EXPECT_NE(world.trace().lines()[0].find("\"event\":\"time_scale\",\"time_scale\":0.2"), std::string::npos);
}

TEST_F(SlowMotion, SlowedGameTimeDoesNotStretchTheMoment) {
    // The same curve, whatever the frame's game time: a routine that counted game time would hold
    // the low scale five times as long.
    Play(0.2f, 0.5f);
    double real = 0, game = 0;
    while (Scale() < 0.999f || real < 0.3) {
        Frame();
        real += coretest::kFrame;
        game += world.time().deltaTime();
        ASSERT_LT(real, 3.0);
    }
    EXPECT_NEAR(real, 1.2, 0.05);
    EXPECT_LT(game, 0.6);
}

TEST_F(SlowMotion, OverlappingMomentsRestoreTheScaleEachFound) {
    Play(0.2f, 0.5f);
    Frame(18);  // 0.3 s in: the first holds 0.2
    ASSERT_NEAR(Scale(), 0.2f, 1e-4f);
    Play(0.5f, 0.5f);
    Frame(6);
    EXPECT_NEAR(Scale(), 0.2f + 0.3f * 0.5f, 1e-4f) << "the second eases from the lowered scale";
    Frame(150);  // both are over: the one that ended last put back the 0.2 it had found
    EXPECT_NEAR(Scale(), 0.2f, 1e-4f);
    Frame(120);
    EXPECT_NEAR(Scale(), 0.2f, 1e-4f) << "nothing else sets the scale back";
}

TEST_F(SlowMotion, AMomentStartedAtAStandstillEasesFromZeroAndReturnsToZero) {
    world.time().SetTimeScale(0);
    Play(0.5f, 0.3f);
    Frame(6);
    EXPECT_NEAR(Scale(), 0.25f, 1e-4f);
    Frame(20);
    EXPECT_NEAR(Scale(), 0.5f, 1e-4f);
    Frame(60);
    EXPECT_NEAR(Scale(), 0.0f, 1e-6f);
}

TEST_F(SlowMotion, AShortMomentJumpsToTheTargetWhenItsEaseIsCutOff) {
    Play(0.1f, 0.1f);
    Frame(3);
    EXPECT_NEAR(Scale(), 1.0f - 0.9f * 0.25f, 1e-4f);
    Frame(5);
    EXPECT_NEAR(Scale(), 0.1f, 1e-4f) << "at the target once the ease-in ran out, halfway down its ramp";
    Frame(60);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
}

// An owner about to set the scale itself ends its own moments where they stand; the others run on.
TEST_F(SlowMotion, EndingTheMomentsOfOneOwnerLeavesTheScaleAndTheOtherMoments) {
    sl::GameObject& o = scene->CreateGameObject("Owners");
    sl::Component& mine = o.AddComponent<TimeScalePreset>();
    sl::Component& theirs = o.AddComponent<TimeScalePreset>();
    InFrame([&] {
        manager->ScaleTime(0.3f, 0.25f, &mine);
        manager->ScaleTime(0.5f, 0.25f, &theirs);
    });
    Frame(20);
    ASSERT_EQ(manager->RunningMoments(), 2);
    InFrame([&] {
        manager->EndMomentsOf(&mine);
        world.time().SetTimeScale(0.7f);
    });
    EXPECT_EQ(manager->RunningMoments(), 1);
    EXPECT_FLOAT_EQ(Scale(), 0.7f) << "not touched by the ended moments";
    manager->EndMomentsOf(nullptr);
    EXPECT_EQ(manager->RunningMoments(), 1);
    Frame(120);
    EXPECT_EQ(manager->RunningMoments(), 0);
}

TEST_F(SlowMotion, MissingPresetDoesNothing) {
    InFrame([this] { manager->ScaleTime(nullptr); });
    Frame(10);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(world.trace().lines().empty());
}

}  // namespace
