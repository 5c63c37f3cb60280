#include <gtest/gtest.h>

#include <cmath>

#include "PlayerTestWorld.h"
#include "platform/object/Transform.h"
#include "platform/physics/Physics.h"
#include "player/FKOffsetHandler.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerRotateHandler.h"

using namespace playertest;

namespace {

// The run track: ground on the Ground layer (top at y = 0, x from -4 to 4), a wall on the Obstacle
// layer beside the right lane from z = 25 to 35 (x from 1.4 to 1.8), a raised ground slab on the
// left from z = 75 to 85 (x from -4 to 0, top at 0.3) and a thin Obstacle-layer plate on the right
// over the same stretch (x from 0 to 4, y from 0.1 to 0.2). The runner's moveLayer is Ground only.
class Track : public PlayerWorld {
protected:
    void SetUp() override {
        ASSERT_NE(Load("run_track.json"), nullptr);
        runner = scene->Find("Player");
        ASSERT_NE(runner, nullptr);
        move = runner->GetComponent<PlayerMoveHandler>();
        Frame();
    }
    sl::Vec3 Position() const { return runner->transform().position(); }
    // Runs with the finger held still, or dragging dx pixels every frame.
    void Drag(float dx, int frames) {
        for (int i = 0; i < frames; ++i) {
            finger.x += dx;
            MoveTo(finger.x, finger.y);
            Frame();
        }
    }
    void Hold(float x, float y) {
        finger = {x, y};
        Press(x, y);
        Frame();
    }
    // Runs on without steering until z is reached.
    void RunTo(float z) {
        for (int i = 0; i < 2000 && Position().z < z; ++i) Frame();
    }

    sl::GameObject* runner = nullptr;
    PlayerMoveHandler* move = nullptr;
    sl::Vec2 finger{0, 0};
};

TEST_F(Track, TheRunnerFollowsADragSidewaysWithinTheTrack) {
    Hold(540, 800);
    Drag(20, 10);  // 200 px right: target 0.5 + 2 * 200 / 1080
    Drag(0, 30);
    EXPECT_NEAR(move->TargetLerpValue(), 0.5f + 2.0f * 200.0f / 1080.0f, 1e-4f);
    EXPECT_NEAR(Position().x, -2.5f + 5.0f * move->TargetLerpValue(), 1e-3f);
    EXPECT_NEAR(Position().y, 0.0f, 5e-4f);
    Drag(-60, 30);  // far to the left: stops at the left edge
    Drag(0, 30);
    EXPECT_NEAR(Position().x, -2.5f, 1e-4f);
    EXPECT_GT(Position().z, 10.0f);  // ran all the while
}

TEST_F(Track, AWallBesideTheRunnerHoldsItsXWhileItKeepsRunning) {
    Hold(540, 800);
    RunTo(26);
    Drag(60, 12);  // hard right, towards the wall
    const float heldX = Position().x;
    EXPECT_LT(heldX, 1.4f - 0.3f);  // stopped short of the face (side rays of 0.5)
    EXPECT_GT(heldX, 0.5f);
    const float z0 = Position().z;
    for (int i = 0; i < 20; ++i) {
        Drag(10, 1);  // still pushing right
        ASSERT_FLOAT_EQ(Position().x, heldX) << "frame " << i;
    }
    EXPECT_NEAR(Position().z - z0, 10.0f * 20 / 60.0f, 1e-3f);  // forward motion is never blocked
    EXPECT_FLOAT_EQ(move->TargetLerpValue(), 1.0f);
    while (Position().z < 34.8f) Drag(10, 1);
    EXPECT_FLOAT_EQ(Position().x, heldX);
    // Past the wall the runner moves to the x of the steering value.
    Drag(10, 8);
    EXPECT_GT(Position().z, 35.0f);
    EXPECT_NEAR(Position().x, 2.5f, 1e-3f);
}

TEST_F(Track, TheLeftRayHoldsBackOnlyMovesTowardsIt) {
    // Start right of the wall's far side and steer left into it.
    move->SetTargetLerpValue(1.0f);
    Hold(540, 800);
    RunTo(26);
    Drag(0, 20);
    ASSERT_NEAR(Position().x, 2.5f, 1e-3f);  // wall from x = 1.4 to 1.8: more than 0.5 away
    Drag(-30, 6);
    const float heldX = Position().x;
    EXPECT_GT(heldX, 1.8f + 0.3f);
    Drag(-30, 10);
    EXPECT_FLOAT_EQ(Position().x, heldX);
    EXPECT_LT(-2.5f + 5.0f * move->CurrentLerpValue(), heldX - 1.0f);  // the steering value glided on
    // Away from the wall is free, once the steering value is right of the held x again.
    Drag(60, 40);
    EXPECT_GT(Position().x, heldX);
}

TEST_F(Track, TheGroundRayFollowsOnlyTheGroundLayer) {
    Hold(540, 800);
    RunTo(70);
    Drag(-80, 10);  // to the left lane, over the raised slab
    Drag(0, 30);
    ASSERT_NEAR(Position().x, -2.5f, 1e-3f);
    RunTo(76);
    EXPECT_NEAR(Position().y, 0.3f, 5e-4f);
    RunTo(86);
    EXPECT_NEAR(Position().y, 0.0f, 5e-4f);
    // The right lane's plate is no ground: the ray passes through it to the ground.
    move->SetTargetLerpValue(1.0f);
    Drag(0, 40);
    move->transform().SetPosition({2.5f, 0, 76});
    Drag(0, 10);
    EXPECT_NEAR(Position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(Position().y, 0.0f, 5e-4f);
    move->moveLayer = ~0u;  // with every layer as ground the runner would stand on the plate
    Drag(0, 2);
    EXPECT_NEAR(Position().y, 0.2f, 5e-4f);
}

TEST_F(Track, WithNoGroundBelowTheRunnerStandsAtZero) {
    move->transform().SetPosition({0, 2, 300});  // far beyond the ground's end
    Frame(2);
    EXPECT_FLOAT_EQ(Position().y, 0.0f);
    move->transform().SetPosition({0, 6, 10});  // ground 6.5 below the ray's start: out of reach
    Frame();
    EXPECT_FLOAT_EQ(Position().y, 0.0f);
    move->transform().SetPosition({0, 4, 10});  // within reach: lands on it
    Frame();
    EXPECT_NEAR(Position().y, 0.0f, 5e-4f);
    EXPECT_NE(move->LastHit().collider, nullptr);
}

TEST_F(Track, SideRaysSeeTheWallAtEveryHeightAndNeverTheGroundTheyRunOn) {
    for (int i = 0; i < 40; ++i) {
        const float y = -0.45f + 0.05f * static_cast<float>(i);  // the wall spans -0.5 to 2
        for (float z : {25.5f, 30.0f, 34.5f}) {
            sl::RaycastHit hit;
            ASSERT_TRUE(sl::Physics::Raycast(world, {1.0f, y, z}, sl::kRight, hit, 0.5f)) << "y " << y << " z " << z;
            EXPECT_NEAR(hit.distance, 0.4f, 1e-3f);
        }
    }
    for (float y : {-1e-4f, 0.0f, 1e-4f, 0.01f}) {  // a runner standing on the ground, give or take
        for (float dir : {1.0f, -1.0f}) {
            sl::RaycastHit hit;
            EXPECT_FALSE(sl::Physics::Raycast(world, {0.0f, y, 60}, sl::kRight * dir, hit, 0.5f)) << "y " << y;
        }
    }
}

TEST_F(Track, TurnAndLeanFollowTheDrag) {
    auto* rotate = runner->GetComponent<PlayerRotateHandler>();
    auto* fk = runner->GetComponent<FKOffsetHandler>();
    sl::Transform* body = &scene->Find("Player/Body")->transform();
    Hold(540, 800);
    Drag(54, 10);  // 0.05 screen widths per frame
    EXPECT_NEAR(rotate->PlayerTurnAngle(), 17.0f, 0.01f);
    EXPECT_NEAR(sl::DeltaAngle(0, body->localEulerAngles().y), 17.0f, 0.01f);
    EXPECT_NEAR(fk->CurrentOffset().z, 10 * 0.05f * 10 * (1 / 60.0f) / 0.2f, 1e-3f);
    Drag(0, 10);  // resting finger: straight ahead again, lean decays
    EXPECT_NEAR(rotate->PlayerTurnAngle(), 0.0f, 0.01f);
    EXPECT_LT(fk->CurrentOffset().z, 0.2f);
    Drag(-54, 10);
    EXPECT_NEAR(rotate->PlayerTurnAngle(), -17.0f, 0.01f);
    EXPECT_LT(fk->CurrentOffset().z, 0.0f);
}

}  // namespace
