/*
 * Tests how the rotate handler turns a body towards a limit of 17 degrees and back to straight
 * ahead. A stepper component passes a fixed steering input to the handler every frame, while each
 * test changes that input, ticks the world and reads the body's yaw. Turning back switches
 * steering off, and it stays off until a callback switches it on again.
 */
#include <gtest/gtest.h>

#include "PlayerTestWorld.h"
#include "platform/object/Transform.h"
#include "player/PlayerRotateHandler.h"

using namespace playertest;

namespace {

// Keeps calling Rotate even while a turn back is running, so those tests also show that the
// handler ignores steering meanwhile.
class TurnStepper : public sl::Component {
public:
    PlayerRotateHandler* handler = nullptr;
    sl::Vec3 input{0.0f};
    void Update() override {
        if (handler) handler->Rotate(input);
    }
};

class Turning : public ::testing::Test {
protected:
    void SetUp() override {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        auto& root = scene->CreateGameObject("Player");
        // The body is a child of the root, so its local rotation holds the turn alone.
        body = &scene->CreateGameObject("Body", &root.transform()).transform();
        handler = &root.AddComponent<PlayerRotateHandler>();
        handler->player.Reset(body);
        stepper = &root.AddComponent<TurnStepper>();
        stepper->handler = handler;
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    // Signed yaw, so that a left turn read as 343 degrees compares as -17.
    float Yaw() const { return sl::DeltaAngle(0, body->localEulerAngles().y); }

    sl::LogCapture log;
    sl::World world;
    sl::Scene* scene = nullptr;
    sl::Transform* body = nullptr;
    PlayerRotateHandler* handler = nullptr;
    TurnStepper* stepper = nullptr;
};

TEST_F(Turning, AnySteeringTurnsToTheLimitOfItsSide) {
    struct Case {
        float input;
        float angle;
    };
    // Only the sign of the input matters: 0.0004 and 0.3 both give 17. The cases share one
    // handler, so each turn starts from the angle the previous case reached, and the last one
    // returns from -17 to 0.
    for (const Case c : {Case{0.0004f, 17}, Case{0.3f, 17}, Case{-0.001f, -17}, Case{-2.0f, -17}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.input);
        stepper->input = {c.input, 0, 0};
        Frames(1);
        EXPECT_FLOAT_EQ(handler->TargetAngle(), c.angle);
        Frames(15);
        EXPECT_NEAR(Yaw(), c.angle, 1e-3f);
        EXPECT_NEAR(handler->PlayerTurnAngle(), c.angle, 1e-3f);
        const sl::Vec3 e = body->localEulerAngles();
        EXPECT_NEAR(sl::DeltaAngle(0, e.x), 0.0f, 1e-3f);  // no pitch
        EXPECT_NEAR(sl::DeltaAngle(0, e.z), 0.0f, 1e-3f);  // no roll
    }
}

TEST_F(Turning, TheTurnIsSmoothedNotSnapped) {
    handler->turnSmoothTime = 0.2f;
    stepper->input = {0.1f, 0, 0};
    Frames(1);
    EXPECT_GT(Yaw(), 0.0f);
    EXPECT_LT(Yaw(), 2.0f);
    Frames(60);
    EXPECT_NEAR(Yaw(), 17.0f, 0.05f);
    EXPECT_LE(Yaw(), 17.0f);  // critically damped: no overshoot
}

TEST_F(Turning, ASteadyTurnSurvivesAFrozenClock) {
    stepper->input = {0.2f, 0, 0};
    Frames(20);
    world.time().SetTimeScale(0);
    Frames(5);
    EXPECT_NEAR(Yaw(), 17.0f, 1e-3f);  // no step, and no broken velocity either
    world.time().SetTimeScale(1);
    // Turning to the other side proves the smoothing state is still usable; a NaN left by a zero
    // time step would fail the comparison.
    stepper->input = {-0.2f, 0, 0};
    Frames(20);
    EXPECT_NEAR(Yaw(), -17.0f, 1e-3f);
}

TEST_F(Turning, RotateToOriginTurnsBackAndCallsBackOnce) {
    stepper->input = {0.2f, 0, 0};
    Frames(20);
    int calls = 0;
    handler->RotateToOrigin([&] {
        ++calls;
        handler->SetRotatingAvailable(true);
    });
    EXPECT_FALSE(handler->RotatingAvailable());
    Frames(15);  // halfway: on the way back, turning still off
    EXPECT_GT(Yaw(), 0.0f);
    EXPECT_LT(Yaw(), 17.0f);
    EXPECT_EQ(calls, 0);
    Frames(15);
    EXPECT_EQ(calls, 1);
    // Exact equality works because the turn back ends on the identity itself. It also pins the end
    // to the 30th frame: had the callback run earlier, steering would already have moved the body
    // again.
    EXPECT_EQ(body->localRotation(), sl::Quat(1, 0, 0, 0));
    EXPECT_TRUE(handler->RotatingAvailable());
    Frames(10);  // steering turns again once the callback has switched turning on
    EXPECT_NEAR(Yaw(), 17.0f, 1e-3f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Turning, WithoutACallbackTurningStaysOff) {
    stepper->input = {-0.2f, 0, 0};
    Frames(20);
    handler->RotateToOrigin();
    Frames(40);
    EXPECT_FALSE(handler->RotatingAvailable());
    EXPECT_EQ(body->localRotation(), sl::Quat(1, 0, 0, 0));
}

TEST_F(Turning, ALaterTurnBackReplacesTheEarlierAndDropsItsCallback) {
    stepper->input = {0.2f, 0, 0};
    Frames(20);
    int first = 0;
    handler->RotateToOrigin([&] {
        ++first;
        handler->SetRotatingAvailable(true);
    });
    Frames(10);
    handler->RotateToOrigin();  // a combat begins while the runner still turns back
    // 50 frames after the first call and 40 after the second, both turns would have ended, so a
    // surviving first callback would show.
    Frames(40);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(handler->RotatingAvailable());
    EXPECT_EQ(body->localRotation(), sl::Quat(1, 0, 0, 0));
}

}  // namespace
