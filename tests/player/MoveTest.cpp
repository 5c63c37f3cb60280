#include <gtest/gtest.h>

#include <cmath>

#include "PlayerTestWorld.h"
#include "platform/object/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerMoveHandler.h"

using namespace playertest;

namespace {

// Movement driven directly, one Move per frame from inside Update, on a code-built scene.
class MoveStepper : public sl::Component {
public:
    PlayerMoveHandler* handler = nullptr;
    sl::Vec3 input{0.0f};
    bool once = false;  // input for the next frame only
    void Update() override {
        if (!handler) return;
        handler->Move(input);
        // Cleared after Move has used it, so a one-shot input set between frames acts in exactly
        // one frame.
        if (once) input = sl::Vec3(0.0f);
    }
};

class Glide : public ::testing::Test {
protected:
    void SetUp() override {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        auto& o = scene->CreateGameObject("Runner");
        handler = &o.AddComponent<PlayerMoveHandler>();
        handler->forwardSpeed = 6;
        stepper = &o.AddComponent<MoveStepper>();
        stepper->handler = handler;
        world.Tick(kFrame);  // starts; the first Move runs with zero input
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    float X() const { return handler->transform().position().x; }
    float Z() const { return handler->transform().position().z; }

    sl::LogCapture log;
    sl::World world;
    sl::Scene* scene = nullptr;
    PlayerMoveHandler* handler = nullptr;
    MoveStepper* stepper = nullptr;
};

TEST_F(Glide, OneFrameOfInputGlidesTheTargetInATenthOfASecond) {
    EXPECT_FLOAT_EQ(handler->TargetLerpValue(), 0.5f);
    EXPECT_FLOAT_EQ(handler->CurrentLerpValue(), 0.5f);
    stepper->input = {0.1f, 0, 0};
    stepper->once = true;
    Frames(1);
    EXPECT_FLOAT_EQ(handler->TargetLerpValue(), 0.7f);
    // max(0.2 / 2, 0.1) = 0.1 s: the value moves a sixth of the way per frame.
    EXPECT_NEAR(handler->CurrentLerpValue(), 0.5f + 0.2f / 6.0f, 1e-5f);
    Frames(2);
    EXPECT_NEAR(handler->CurrentLerpValue(), 0.6f, 1e-5f);
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    Frames(3);
    EXPECT_NEAR(handler->CurrentLerpValue(), 0.7f, 1e-5f);
    EXPECT_NEAR(X(), 1.0f, 1e-4f);
    const float settled = X();
    Frames(10);
    EXPECT_FLOAT_EQ(X(), settled);               // no glide runs: x stays
    EXPECT_NEAR(Z(), 6.0f * 17 / 60.0f, 1e-3f);  // forward at its speed all along
}

TEST_F(Glide, FarFromTheTargetTheValueMovesAtTheGlideSpeed) {
    stepper->input = {0.25f, 0, 0};  // target 0.5 -> 1 in one frame
    stepper->once = true;
    Frames(1);
    EXPECT_FLOAT_EQ(handler->TargetLerpValue(), 1.0f);
    Frames(5);  // 0.5 / 2 = 0.25 s glide; six frames in
    // 0.25 s is 15 frames, so six of them bring the value to 0.7 and the nine below end the glide
    // on the edge.
    EXPECT_NEAR(handler->CurrentLerpValue(), 0.5f + 0.5f * (6.0f / 15.0f), 1e-4f);
    Frames(9);
    EXPECT_NEAR(X(), handler->maxHorizontalPosition, 1e-4f);
}

TEST_F(Glide, PushingPastAnEdgeLeavesTheTargetAtTheEdge) {
    stepper->input = {0.3f, 0, 0};  // keeps pushing right: every frame re-plans a short glide
    Frames(40);
    EXPECT_FLOAT_EQ(handler->TargetLerpValue(), 1.0f);
    // Close to the edge a glide re-planned for 0.1 s covers a sixth of the remaining gap in its
    // frame, so x nears 2.5 without quite landing. That is why the tolerance is wider here than
    // after letting go.
    EXPECT_NEAR(X(), 2.5f, 0.01f);
    stepper->input = sl::Vec3(0.0f);  // let go: the last glide ends on the edge
    Frames(10);
    EXPECT_NEAR(X(), 2.5f, 1e-4f);
    // Doubled, this is -1.8 in one frame, which would carry the target from 1 past the other end;
    // it must stop at 0.
    stepper->input = {-0.9f, 0, 0};
    Frames(60);
    stepper->input = sl::Vec3(0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(handler->TargetLerpValue(), 0.0f);
    EXPECT_NEAR(X(), -2.5f, 1e-4f);
}

TEST_F(Glide, NewLimitsMapTheSameSteeringValueElsewhere) {
    // The upper limit comes first. Value 1 now stands for x = 1, and the glide from 0.5 takes 15
    // frames, so 20 are enough.
    handler->SetMovingLimits(1.0f, -1.0f);
    handler->SetTargetLerpValue(1.0f);
    Frames(20);
    EXPECT_NEAR(X(), 1.0f, 1e-4f);
    handler->SetTargetLerpValue(7.0f);  // clamped: already there, nothing to plan
    EXPECT_FLOAT_EQ(handler->TargetLerpValue(), 1.0f);
}

TEST_F(Glide, SwitchedOffItNeitherRunsNorSteers) {
    handler->SetMovingAvailable(false);
    const sl::Vec3 before = handler->transform().position();
    stepper->input = {0.2f, 0, 0};
    Frames(30);
    EXPECT_EQ(handler->transform().position(), before);
    // Steering while switched off must not build up a target that the runner would glide to later.
    EXPECT_FLOAT_EQ(handler->TargetLerpValue(), 0.5f);
}

TEST_F(Glide, WithoutHumanGameplayThePositionIsAppliedUnchanged) {
    handler->transform().SetPosition({0, 3, 0});  // no ground anywhere: y stays
    Frames(10);
    EXPECT_FLOAT_EQ(handler->transform().position().y, 3.0f);
}

// On foot the runner is held back sideways by a wall within reach, never by a trigger zone there
// (a silly titan's approach zone once stopped a move to the middle next to a saw).
TEST_F(Glide, OnFootOnlyASolidWallHoldsTheRunnerBack) {
    struct Case {
        bool trigger;
        float endX;
    };
    const Case cases[] = {{true, 0.0f}, {false, -1.5f}};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.trigger ? "trigger" : "wall");
        const float z = 50.0f * static_cast<float>(i + 1);  // each case on its own stretch
        auto& o = scene->CreateGameObject("Walker");
        o.transform().SetPosition({-1.5f, 0, z});
        auto& walker = o.AddComponent<PlayerMoveHandler>();
        walker.humanGameplay = true;
        walker.forwardSpeed = 0;
        auto& steps = o.AddComponent<MoveStepper>();
        steps.handler = &walker;
        Frames(1);
        walker.SetTargetLerpValue(0.2f);  // x = -1.5
        Frames(30);
        ASSERT_NEAR(walker.transform().position().x, -1.5f, 1e-4f);
        auto& zone = scene->CreateGameObject("Zone");
        zone.transform().SetPosition({-0.95f, 0, z});  // its near face 0.45 m to the walker's right
        auto& box = zone.AddComponent<sl::BoxCollider>();
        box.SetSize({0.2f, 2.0f, 4.0f});
        box.SetIsTrigger(c.trigger);
        Frames(2);
        walker.SetTargetLerpValue(0.5f);
        Frames(60);
        EXPECT_NEAR(walker.transform().position().x, c.endX, 1e-3f);
    }
}

TEST_F(Glide, TheGlideDurationHasAFloor) {
    EXPECT_FLOAT_EQ(handler->ClampLerpDuration(0.02f), 0.1f);
    EXPECT_FLOAT_EQ(handler->ClampLerpDuration(0.4f), 0.4f);
}

TEST_F(Glide, MoveToTargetArrivesLinearlyInExactlyItsTimeAndCallsBackOnArrival) {
    handler->SetMovingAvailable(false);  // as a combat entry does
    int arrivals = 0;
    float arrivedAt = -1;
    const sl::Vec3 start = handler->transform().position();
    const sl::Vec3 place{1.5f, 0, 12};
    // Without a handler the stepper makes no Move calls, so the straight path checked below is the
    // work of MoveToTarget alone.
    stepper->handler = nullptr;
    handler->MoveToTarget(place, 0.5f, [&] {
        ++arrivals;
        arrivedAt = world.time().time();
    });
    const float t0 = world.time().time();
    // 0.5 s is 30 frames, so the callback must still be silent after 29. The asserts end the test
    // at the first frame that leaves the line.
    for (int frame = 1; frame <= 29; ++frame) {
        Frames(1);
        const float f = static_cast<float>(frame) / 30.0f;
        const sl::Vec3 expected = start + (place - start) * f;
        ASSERT_NEAR(glm::distance(handler->transform().position(), expected), 0.0f, 1e-3f) << "frame " << frame;
        ASSERT_EQ(arrivals, 0) << "frame " << frame;
    }
    Frames(1);
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(arrivedAt - t0, 0.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(handler->transform().position(), place), 0.0f, 1e-5f);
    Frames(10);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(Glide, ANewMoveToTargetReplacesTheOneUnderWay) {
    stepper->handler = nullptr;
    int first = 0, second = 0;
    handler->MoveToTarget({0, 0, 10}, 0.5f, [&] { ++first; });
    Frames(10);
    handler->MoveToTarget({2, 0, 0}, 0.2f, [&] { ++second; });
    // The first move would have ended after 30 frames. 50 pass in all, so its callback would have
    // been counted if the second call had not replaced it.
    Frames(40);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(glm::distance(handler->transform().position(), sl::Vec3(2, 0, 0)), 0.0f, 1e-5f);
}

}  // namespace
