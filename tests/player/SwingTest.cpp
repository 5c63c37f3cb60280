/*
 * Checks the swing from its start to the landing: harpoon cables reeling out and back, sword
 * trails, flying speed and the animator's swing flag. The triggers are called directly with the
 * player, so no contact with a volume is needed. SwingTrigger starts the swing and raises the
 * speed; LandTrigger ends it, cancels a shot still waiting and gives a running speed back. Cable
 * times are measured in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerSwingHandler.h"
#include "player/PlayerVfxManager.h"
#include "player/SwingTriggers.h"
#include "tests/world/track/TrackRig.h"

namespace tracktest {
namespace {

// The rig's swing handler: cables of start length 1 (the harpoons' scale), full length 6, reeling
// out at 10 per second and in at 20.
class SwingTest : public TrackRigTest {
protected:
    // The rig must be built and have run a frame before its player is asked for the swing handler.
    // The start length is asserted because the expected times rest on it: (6 - 1) / 10 = 0.5 s out
    // and (6 - 1) / 20 = 0.25 s back.
    void SetUp() override {
        TrackRigTest::SetUp();
        Frame();
        swing = player->SwingHandler();
        ASSERT_NE(swing, nullptr);
        ASSERT_FLOAT_EQ(swing->hookshotStartSize, 1.0f);
        sl::GameObject& o = scene->CreateGameObject("Triggers");
        swingTrigger = &o.AddComponent<SwingTrigger>();
        land = &o.AddComponent<LandTrigger>();
    }
    // A cable's length is its harpoon's local z scale.
    float Length(const sl::Ref<sl::GameObject>& harpoon) const { return harpoon->transform().localScale().z; }

    PlayerSwingHandler* swing = nullptr;
    SwingTrigger* swingTrigger = nullptr;
    LandTrigger* land = nullptr;
};

TEST_F(SwingTest, ACableReachesFullLengthAndComesBack) {
    swing->Swing();
    EXPECT_TRUE(swing->Swinging());
    // -1 means not reached yet. The loop ends once the cable is back, or after two seconds.
    float full = -1, back = -1;
    for (int i = 1; i <= 120 && back < 0; ++i) {
        Frame();
        const float t = i / 60.0f;
        if (full < 0 && Length(swing->harpoonRight) >= 6.0f) full = t;
        // The exact comparison works only if the cable is set to its start length at the end, not
        // left near it.
        if (full >= 0 && Length(swing->harpoonRight) == 1.0f) back = t;
    }
    EXPECT_NEAR(full, 0.5f, 1.5f / 60.0f);
    EXPECT_NEAR(back - full, 0.25f, 2.5f / 60.0f) << "one frame of overshoot at either end";
    // The second shot left 0.3 s after the first and is still on its way.
    EXPECT_GT(Length(swing->harpoonLeft), 1.0f);
    EXPECT_FALSE(swing->swordTrailsRun[0]->gameObject().activeSelf());
    EXPECT_TRUE(swing->swordTrailsSwing[0]->gameObject().activeSelf());
    EXPECT_EQ(Count("swing", "\"side\":\"left\""), 1u);
}

TEST_F(SwingTest, LandingBeforeTheSecondShotStopsEverything) {
    swingTrigger->Interact(player);
    Frame(6);  // 0.1 s: inside the 0.3 s before the left harpoon
    EXPECT_GT(Length(swing->harpoonRight), 1.0f);
    land->Interact(player);
    EXPECT_FALSE(swing->Swinging());
    EXPECT_FLOAT_EQ(Length(swing->harpoonRight), 1.0f);
    // Runs well past the 0.3 s mark, where a shot that was not cancelled would still go off.
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Length(swing->harpoonLeft), 1.0f) << "the left harpoon was never shot";
    EXPECT_FLOAT_EQ(Length(swing->harpoonRight), 1.0f);
    EXPECT_EQ(Count("swing", "\"side\":\"left\""), 0u);
    EXPECT_EQ(Count("swing", "\"phase\":\"land\""), 1u);
    EXPECT_TRUE(swing->swordTrailsRun[0]->gameObject().activeSelf());
    EXPECT_FALSE(swing->swordTrailsSwing[0]->gameObject().activeSelf());
}

// Flying speed from the swing trigger; landing gives back the first form's speed, whatever form
// the titan had before the swing.
TEST_F(SwingTest, LandingRestoresTheFirstFormsSpeed) {
    // Form 3 and speed 8 are set so that a landing which kept the old speed would differ from the
    // first form's value checked below.
    controller->currentTransformIndex = 3;
    player->MoveHandler()->SetSpeed(8);
    swingTrigger->Interact(player);
    EXPECT_FLOAT_EQ(player->MoveHandler()->ForwardSpeed(), swingTrigger->flySpeed);
    EXPECT_TRUE(Played("FastSwing") || FormAnimator()->GetBool("FastSwing"));
    Seconds(0.5);
    land->Interact(player);
    EXPECT_FLOAT_EQ(player->MoveHandler()->ForwardSpeed(), settings->Find(1)->Speed);
    EXPECT_FALSE(FormAnimator()->GetBool("FastSwing"));
}

TEST_F(SwingTest, WithoutAFormTableLandingGivesBackTheSpeedBeforeTheSwing) {
    // With the form table gone there is no first form to look up, so landing falls back on the
    // speed stored when the swing began.
    player->transformationController.Reset();
    player->MoveHandler()->SetSpeed(9);
    swingTrigger->Interact(player);
    // If this second call stored the speed again, it would keep the flying speed, and landing
    // would give that back instead of 9.
    swingTrigger->Interact(player);  // a second swing spot on the way changes nothing
    land->Interact(player);
    EXPECT_FLOAT_EQ(player->MoveHandler()->ForwardSpeed(), 9.0f);
}

TEST_F(SwingTest, AFlipTriggerFlipsTheRunnerWithAJump) {
    sl::GameObject& o = scene->CreateGameObject("Jump");
    auto& jump = o.AddComponent<sl::ParticleSystem>();
    // The effect must not start by itself, or isPlaying would say nothing about the flip.
    jump.playOnAwake = false;
    player->VfxManager()->jumpVfx.Reset(&jump);
    auto& flip = scene->CreateGameObject("Flip").AddComponent<FlipTrigger>();
    flip.Interact(player);
    EXPECT_TRUE(Played("Flip"));
    EXPECT_TRUE(jump.isPlaying());
    EXPECT_FLOAT_EQ(player->MoveHandler()->ForwardSpeed(), 7.0f) << "a flip keeps the pace";
}

}  // namespace
}  // namespace tracktest
