/*
 * Checks how steering becomes a lean angle in a solver's first offset, and how that lean is
 * clamped, decays, freezes with the clock and returns to zero. LeanStepper passes its input to the
 * handler once per tick; tests change that input, advance with Frames and read the result through
 * LeanZ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerTestWorld.h"
#include "platform/anim/FKOffsetSolver.h"
#include "player/FKOffsetHandler.h"

using namespace playertest;

namespace {

// Repeats the same input every frame until a test changes it. A null handler idles it, leaving the
// test to call Offset itself.
class LeanStepper : public sl::Component {
public:
    FKOffsetHandler* handler = nullptr;
    float input = 0;
    void Update() override {
        if (handler) handler->Offset(input);
    }
};

class Lean : public ::testing::Test {
protected:
    void SetUp() override {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        auto& root = scene->CreateGameObject("Player");
        auto& model = scene->CreateGameObject("Model", &root.transform());
        scene->CreateGameObject("Spine", &model.transform());
        solver = &model.AddComponent<sl::FKOffsetSolver>();
        solver->offsets.push_back({"Spine", {0, 0, 0}});
        handler = &root.AddComponent<FKOffsetHandler>();
        handler->SetFKOffset(solver);
        stepper = &root.AddComponent<LeanStepper>();
        stepper->handler = handler;
        // This tick runs with zero input, so test bodies begin with the components ticked once and
        // no lean.
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    float LeanZ() const { return solver->GetOffset(size_t{0}).z; }

    // Declared before world, so it is built first and destroyed last, spanning the world's whole
    // life.
    sl::LogCapture log;
    sl::World world;
    sl::Scene* scene = nullptr;
    sl::FKOffsetSolver* solver = nullptr;
    FKOffsetHandler* handler = nullptr;
    LeanStepper* stepper = nullptr;
};

TEST_F(Lean, EachFrameOfSteeringAddsOneIncrement) {
    stepper->input = 0.05f;
    Frames(1);
    // 0.05 * 10 is 0.5, and one frame is a twelfth of 0.2 s, giving 0.0417 degrees; 120 such
    // frames make 5.
    const float step = 0.05f * 10 * ((1 / 60.0f) / 0.2f);  // about 0.04 degrees
    EXPECT_NEAR(LeanZ(), step, 1e-5f);
    Frames(119);  // two seconds in all
    EXPECT_NEAR(LeanZ(), 5.0f, 0.01f);
    EXPECT_FLOAT_EQ(solver->GetOffset(size_t{0}).x, 0.0f);
    EXPECT_FLOAT_EQ(solver->GetOffset(size_t{0}).y, 0.0f);
}

TEST_F(Lean, TheLeanIsClampedToEitherSide) {
    stepper->input = 2.0f;
    Frames(60);
    EXPECT_FLOAT_EQ(LeanZ(), 30.0f);
    stepper->input = -2.0f;
    // At 20 / 12 = 1.67 degrees a frame, crossing from 30 to -30 takes about 36 frames, so 120 is
    // ample.
    Frames(120);
    EXPECT_FLOAT_EQ(LeanZ(), -30.0f);
}

TEST_F(Lean, WithoutSteeringTheLeanDecaysEveryFrame) {
    stepper->input = 2.0f;
    Frames(60);
    // Steering leaves x and y at zero, so they are set by hand to show that the decay covers them
    // too.
    solver->SetOffset(size_t{0}, {4, 2, 30});
    stepper->input = 0;
    Frames(1);
    // Each frame keeps five sixths: 30 falls to 25 after one frame and to about 0.13 after thirty.
    const float factor = 1 - 10 * (1 / 60.0f);
    EXPECT_NEAR(LeanZ(), 30 * factor, 1e-4f);
    EXPECT_NEAR(solver->GetOffset(size_t{0}).x, 4 * factor, 1e-4f);  // every axis returns
    Frames(29);                                                      // half a second without steering
    EXPECT_NEAR(LeanZ(), 30 * std::pow(factor, 30.0f), 1e-3f);
    EXPECT_LT(LeanZ(), 0.2f);  // from 30 degrees
}

TEST_F(Lean, OffsetToOriginReachesZeroInHalfASecondAndStopsTheSteps) {
    stepper->input = 2.0f;
    Frames(60);
    ASSERT_FLOAT_EQ(LeanZ(), 30.0f);
    // The stepper goes on calling Offset with 2.0, so offsets must be off for the lean to stay at
    // zero.
    handler->SetOffsetAvailable(false);  // as a combat entry does
    handler->OffsetToOrigin();
    Frames(15);
    // After 15 frames only 14 of the 30 steps show, so the lean is 16; zero is therefore checked
    // after 31 frames.
    EXPECT_NEAR(LeanZ(), 30.0f * (1 - 14 / 30.0f), 0.05f);
    Frames(16);
    EXPECT_EQ(LeanZ(), 0.0f);
    Frames(30);  // steering while offsets are off leans nothing
    EXPECT_EQ(LeanZ(), 0.0f);
}

TEST_F(Lean, OffsetToOriginStopsALeanStepThatIsDue) {
    stepper->input = 2.0f;
    Frames(60);
    stepper->handler = nullptr;
    // Inside a frame, after a lean step has been started for the end of it.
    handler->Offset(2.0f);
    // Offsets are still switched on here, so this call itself has to cancel the pending step.
    handler->OffsetToOrigin();
    Frames(40);
    EXPECT_EQ(LeanZ(), 0.0f);
}

TEST_F(Lean, AFrozenClockHoldsTheLean) {
    stepper->input = 0.5f;
    Frames(30);
    const float held = LeanZ();
    world.time().SetTimeScale(0);
    Frames(30);
    EXPECT_FLOAT_EQ(LeanZ(), held);
    // Zero input would normally start the decay; with time stopped, neither steering nor decay may
    // move the angle.
    stepper->input = 0;
    Frames(30);
    EXPECT_FLOAT_EQ(LeanZ(), held);
}

TEST_F(Lean, ANewSolverIsDrivenFromThenOn) {
    stepper->input = 1.0f;
    Frames(10);
    const float old = LeanZ();
    auto& other = scene->CreateGameObject("Titan").AddComponent<sl::FKOffsetSolver>();
    other.offsets.push_back({"Chest", {0, 0, 0}});
    handler->SetFKOffset(&other);
    Frames(10);
    // LeanZ still reads the first solver, which must neither lean further nor decay once it is
    // replaced.
    EXPECT_FLOAT_EQ(LeanZ(), old);
    EXPECT_NEAR(other.GetOffset(size_t{0}).z, 10 * 1.0f * 10 * (1 / 60.0f) / 0.2f, 1e-3f);
    EXPECT_EQ(handler->CurrentFKOffset(), &other);
}

}  // namespace
