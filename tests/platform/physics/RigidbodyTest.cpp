#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "PhysicsStage.h"

using namespace physics_test;
using sl::ForceMode;

TEST(PhysicsBody, ForcesAndImpulsesMoveADynamicBody) {
    struct Case {
        const char* name;
        ForceMode mode;
        float expectedSpeed;  // after the first step, mass 2, push 10 along z
    };
    // Impulse divides by mass: 10 / 2 = 5. A velocity change ignores mass: 10. Force acts for one
    // step and divides by mass: 10 / 2 * 0.02 = 0.1. Acceleration acts for one step without mass:
    // 10 * 0.02 = 0.2.
    const Case cases[] = {{"impulse", ForceMode::Impulse, 5.0f},
                          {"velocity change", ForceMode::VelocityChange, 10.0f},
                          {"force over one step", ForceMode::Force, 0.1f},
                          {"acceleration over one step", ForceMode::Acceleration, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        sl::GameObject& o = s.Object("coin", Vec3(0, 1, 0));
        s.Sphere(o, 0.25f);
        // Gravity is off, so the push is the only thing that moves the body and y must stay at 1.
        sl::Rigidbody& rb = s.Body(o, false, false);
        rb.SetMass(2);
        rb.AddForce(Vec3(0, 0, 10), c.mode);
        s.Frames(1);
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-4f);
        s.Frames(50);
        // It keeps going with no drag, and the transform follows the body.
        EXPECT_NEAR(o.transform().position().z, c.expectedSpeed * 51 * kStep, 1e-3f * c.expectedSpeed * 51);
        EXPECT_NEAR(o.transform().position().y, 1.0f, 1e-4f);
    }
}

TEST(PhysicsBody, TorqueTurnsTheBodyAndKinematicBodiesIgnoreForces) {
    Stage s;
    sl::GameObject& spinner = s.Object("spinner", Vec3(0));
    s.Box(spinner, Vec3(1));
    sl::Rigidbody& rb = s.Body(spinner, false, false);
    // Any angular drag would slow the spin and spoil both the speed and the angle checked below.
    rb.SetAngularDrag(0);
    rb.AddTorque(Vec3(0, 2, 0), ForceMode::VelocityChange);
    s.Frames(25);  // half a second at 2 rad/s: one radian of yaw
    EXPECT_NEAR(rb.angularVelocity().y, 2.0f, 1e-4f);
    EXPECT_NEAR(spinner.transform().eulerAngles().y, glm::degrees(1.0f), 0.1f);

    sl::GameObject& still = s.Object("still", Vec3(5, 0, 0));
    s.Box(still, Vec3(1));
    sl::Rigidbody& k = s.Body(still, true);
    // Neither the impulse nor the set velocity may move the kinematic body, so its position is
    // compared exactly.
    k.AddForce(Vec3(0, 100, 0), ForceMode::Impulse);
    k.SetVelocity(Vec3(0, 100, 0));
    s.Frames(5);
    EXPECT_EQ(still.transform().position(), Vec3(5, 0, 0));
}

TEST(PhysicsBody, GravityDragAndFrozenAxes) {
    Stage s;
    sl::GameObject& faller = s.Object("faller", Vec3(0, 10, 0));
    s.Sphere(faller, 0.5f);
    s.Body(faller, false);
    sl::GameObject& floater = s.Object("floater", Vec3(5, 10, 0));
    s.Sphere(floater, 0.5f);
    s.Body(floater, false, false);
    sl::GameObject& rail = s.Object("rail", Vec3(10, 10, 0));
    s.Sphere(rail, 0.5f);
    sl::Rigidbody& railBody = s.Body(rail, false);
    // The starting velocity of 5 along y has to be lost to the frozen axis, as does gravity, while
    // x stays free: 1 unit per second for one second takes it from 10 to 11.
    railBody.SetConstraints(sl::kFreezePositionY | sl::kFreezeRotation);
    railBody.SetVelocity(Vec3(1, 5, 0));
    sl::GameObject& draggy = s.Object("draggy", Vec3(15, 10, 0));
    s.Sphere(draggy, 0.5f);
    sl::Rigidbody& dragBody = s.Body(draggy, false, false);
    dragBody.SetDrag(2);
    dragBody.SetVelocity(Vec3(0, 0, 10));
    s.Frames(50);
    // One second of fall (the step integrates velocity first, so a little further than g/2).
    EXPECT_NEAR(faller.transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floater.transform().position(), Vec3(5, 10, 0));
    EXPECT_NEAR(rail.transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(rail.transform().position().x, 11.0f, 1e-3f);
    // Drag works as exponential decay: after one second at drag 2, about 10 * 0.135 = 1.35 is left
    // of the speed.
    EXPECT_NEAR(dragBody.velocity().z, 10 * std::exp(-2.0f), 0.05f);
    // Gravity turned upwards: the faller stops and rises within two more seconds.
    s.physics().SetGravity(Vec3(0, 9.81f, 0));
    const float y = faller.transform().position().y;
    // The faller moves down at about 9.8 when gravity flips. It needs one second to stop and
    // another to climb back to y, so three seconds leave it well above.
    s.Frames(150);
    EXPECT_GT(faller.transform().position().y, y);
}

TEST(PhysicsBody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    sl::LogCapture log;
    Stage s;
    sl::GameObject& pusher = s.Object("pusher", Vec3(0, 0, 0));
    s.Box(pusher, Vec3(1));
    sl::Rigidbody& k = s.Body(pusher, true);
    Recorder& pusherRec = s.Rec(pusher);
    sl::GameObject& ball = s.Object("ball", Vec3(0, 0, 3));
    s.Sphere(ball, 0.5f);
    s.Body(ball, false, false);
    Recorder& ballRec = s.Rec(ball);

    // Moving the transform is how a kinematic body is driven; 0.1 within a 0.02 s step gives it a
    // velocity of 5.
    pusher.transform().SetPosition(Vec3(0, 0, 0.1f));
    s.Frames(1);
    EXPECT_NEAR(k.position().z, 0.1f, 1e-5f);
    EXPECT_NEAR(k.velocity().z, 0.1f / kStep, 1e-2f);  // the motion of the step
    // Small moves with a frame after each, so the body sweeps towards the ball instead of jumping
    // past it; 40 * 0.1 ends at z = 4.
    for (int i = 2; i <= 40; ++i) {
        pusher.transform().SetPosition(Vec3(0, 0, 0.1f * i));
        s.Frames(1);
    }
    EXPECT_NEAR(k.position().z, 4.0f, 1e-5f);
    // The ball was in the way: it went ahead of the box and both heard of it once.
    EXPECT_GT(ball.transform().position().z, 4.9f);
    // The whole list is compared, so a second report while the two stay in touch would fail the
    // test.
    EXPECT_EQ(pusherRec.calls, (std::vector<std::string>{"collide ball"}));
    EXPECT_EQ(ballRec.calls, (std::vector<std::string>{"collide pusher"}));
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
}

TEST(PhysicsBody, FallingBodyMeetsTheGroundOnceAndAgainAfterLeaving) {
    Stage s;
    sl::GameObject& ground = s.Ground();
    Recorder& groundRec = s.Rec(ground);
    sl::GameObject& ball = s.Object("ball", Vec3(0, 3, 0));
    s.Sphere(ball, 0.5f);
    s.Body(ball, false);
    Recorder& ballRec = s.Rec(ball);
    s.Frames(150);  // falls, settles, sleeps
    EXPECT_EQ(ballRec.calls, (std::vector<std::string>{"collide ground"}));
    EXPECT_EQ(groundRec.calls, (std::vector<std::string>{"collide ball"}));
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ballRec.normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(groundRec.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(ballRec.point.y, 0.0f, 0.1f);  // met mid-step, a little sunk in
    EXPECT_GE(ballRec.contactCount, 1);
    // Met at about sqrt(2 g h) = 7 m/s; the ground rose towards the ball, seen from the ball.
    EXPECT_NEAR(ballRec.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.5f);
    EXPECT_NEAR(groundRec.relativeVelocity.y, -ballRec.relativeVelocity.y, 1e-4f);

    ball.transform().SetPosition(Vec3(0, 3, 0));  // lifted by hand: it falls again
    s.Frames(100);
    EXPECT_EQ(ballRec.Count("collide ground"), 2);
    EXPECT_EQ(groundRec.Count("collide ball"), 2);
}

// Two solid sides that nothing can push (static scenery, kinematic bodies) form no pair: no
// collision call, nothing to test each step. A trigger still hears a kinematic body, and a
// dynamic body still collides with both.
TEST(PhysicsBody, KinematicBodyMeetsScenerySolidsOnlyThroughTriggersOrDynamicBodies) {
    enum class Target { Static, Kinematic, Trigger, Dynamic };
    struct Case {
        const char* name;
        Target target;
        std::vector<std::string> playerHears, targetHears;
    };
    const Case cases[] = {
        {"static scenery", Target::Static, {}, {}},
        {"a kinematic body", Target::Kinematic, {}, {}},
        {"a static trigger", Target::Trigger, {"enter cannon", "exit cannon"}, {"enter player", "exit player"}},
        {"a dynamic body", Target::Dynamic, {"collide cannon"}, {"collide player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.world.System<sl::PhysicsWorld>().SetGravity(Vec3(0));
        sl::GameObject& player = s.Object("player", Vec3(0, 0.5f, 0));
        s.Body(player, true);
        sl::CapsuleCollider& capsule = player.AddComponent<sl::CapsuleCollider>();
        capsule.SetHeight(1);
        capsule.SetRadius(0.3f);
        Recorder& playerRec = s.Rec(player);
        sl::GameObject& cannon = s.Object("cannon", Vec3(0, 0.5f, 3));
        sl::BoxCollider& box = s.Box(cannon, Vec3(1));
        if (c.target == Target::Trigger) box.SetIsTrigger(true);
        if (c.target == Target::Kinematic) s.Body(cannon, true);
        if (c.target == Target::Dynamic) s.Body(cannon, false, false);
        Recorder& cannonRec = s.Rec(cannon);
        s.Frames(200);  // long enough for the still ones to fall asleep before the player comes
        for (int i = 1; i <= 30; ++i) {
            player.transform().SetPosition(Vec3(0, 0.5f, 0.2f * i));
            s.Frames(1);
        }
        EXPECT_EQ(playerRec.calls, c.playerHears);
        EXPECT_EQ(cannonRec.calls, c.targetHears);
        if (c.target == Target::Static || c.target == Target::Kinematic) {
            EXPECT_EQ(cannon.transform().position(), Vec3(0, 0.5f, 3));
        }
    }
}

TEST(PhysicsBody, CollidersJoinTheNearestBodyAboveThemAndLeaveItWithIt) {
    Stage s;
    sl::GameObject& root = s.Object("root", Vec3(0));
    sl::GameObject& part = s.Object("part", Vec3(0, 1, 0), &root.transform());
    sl::BoxCollider& box = s.Box(part, Vec3(1));
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    sl::Rigidbody& rb = s.Body(root, false, false);
    // No frame has run: adding a body takes in the colliders already below it at once.
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    // A collider moved under another body follows it; one moved out becomes scenery again.
    sl::GameObject& other = s.Object("other", Vec3(10, 0, 0));
    sl::Rigidbody& otherBody = s.Body(other, true);
    part.transform().SetParent(&other.transform());
    s.Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), &otherBody);
    part.transform().SetParent(nullptr);
    s.Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    part.transform().SetParent(&root.transform());
    s.Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    // Destroys the component alone. The root object and the part below it stay, so the box has to
    // become scenery and still be found by the ray.
    s.world.Destroy(&rb);
    s.Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    sl::RaycastHit hit;
    // The x is read from the part's transform, so the ray is aimed right wherever the changes of
    // parent have left it.
    EXPECT_TRUE(s.physics().Raycast(Vec3(part.transform().position().x, 10, 0), Vec3(0, -1, 0), hit, 20, ~0u));
    EXPECT_EQ(hit.collider, &box);
}

TEST(PhysicsBody, SameSceneSameResult) {
    auto run = [] {
        Stage s;
        s.Ground();
        std::vector<sl::GameObject*> boxes;
        for (int i = 0; i < 12; ++i) {
            // Small offsets and tilts make the pile topple instead of stacking neatly: box 5
            // starts at (0.6, 6.5, 0.2), turned by 25 and 35 degrees. Tumbling contacts soon
            // magnify any difference between two runs.
            sl::GameObject& o = s.Object("box", Vec3(0.3f * (i % 3), 1 + 1.1f * i, 0.2f * (i % 2)));
            o.transform().SetEulerAngles(Vec3(5.0f * i, 7.0f * i, 0));
            s.Box(o, Vec3(1));
            s.Body(o, false).AddForce(Vec3(0.1f * i, 0, -0.2f * i), ForceMode::Impulse);
            boxes.push_back(&o);
        }
        s.Frames(120);
        // Positions are copied out because the objects go away with the stage when the lambda
        // returns.
        std::vector<Vec3> poses;
        for (sl::GameObject* o : boxes) poses.push_back(o->transform().position());
        return poses;
    };
    // Each run builds a fresh stage, and the floats are compared exactly. The simulation must
    // therefore not depend on anything that differs between runs, such as memory addresses or
    // thread timing.
    EXPECT_EQ(run(), run());
}
