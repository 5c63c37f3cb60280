/*
 * Brings the runner to walls, houses, gates, cannons and traps on the test rig and checks what
 * each does once and what it must not do again. A test moves the player with Teleport or RunTo,
 * which also run frames so that physics can find the contact, and then reads object state, the
 * controller's progress, the saved coins or the number of matching trace lines. Leaving an object
 * and coming back makes a fresh contact, which is how the one-time effects are tested. The ball's
 * cost by form and the coin draws are tested by calling them directly, without a contact.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/device/Haptics.h"
#include "platform/device/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "save/SaveLoadSystem.h"
#include "tests/world/track/TrackRig.h"
#include "world/collectables/CoinRelease.h"
#include "world/collectables/CollectableCoin.h"
#include "world/destructibles/DebrisRest.h"
#include "world/destructibles/DestructableDoors.h"
#include "world/destructibles/DestructableHouse.h"
#include "world/destructibles/DestructableWall.h"
#include "world/traps/CannonBall.h"
#include "world/traps/CannonController.h"
#include "world/traps/LogTrap.h"

namespace tracktest {
namespace {

// --- walls -------------------------------------------------------------------------------------

class WallSlowMotion : public TrackRigTest, public ::testing::WithParamInterface<float> {};

// The bursting wall's slow motion: 0.1 s of game time at the scale it found, 0.2 s at 0.6, then the
// scale it found again, also when something else had slowed the game down before.
TEST_P(WallSlowMotion, RestoresTheScaleItFound) {
    const float found = GetParam();
    Object("Villager")->SetActive(false);
    // At 8.5 the runner reaches 9.0, still 0.55 short of the wall, so the scale under test is set
    // before the burst. The run to 9.3 then takes 0.05 a frame and touches the wall near its end,
    // while the effect can still be watched.
    Teleport(0, 8.5f);
    world->time().SetTimeScale(found);
    RunTo(0, 9.3f, 0.05f);  // the wall's front face is at 9.55; the runner's reach 0.5
    auto* wall = Get<DestructableWall>("Wall");
    ASSERT_FALSE(wall->InteractionAvailable());
    ASSERT_TRUE(wall->SlowMotionRunning());
    float slowFor = 0, before = 0;
    bool slowed = false;
    // The cap of 120 frames lets the test fail instead of hanging if the slow motion never ends.
    for (int i = 0; i < 120 && wall->SlowMotionRunning(); ++i) {
        // The scale is read before the frame and the frame's time is booked under it afterwards,
        // because the wall may change the scale during the frame.
        const float scale = world->time().timeScale();
        if (scale == DestructableWall::kSlowScale) {
            slowed = true;
        } else {
            EXPECT_FLOAT_EQ(scale, found);
        }
        Frame();
        (scale == DestructableWall::kSlowScale ? slowFor : before) += world->time().deltaTime();
    }
    EXPECT_TRUE(slowed);
    EXPECT_FALSE(wall->SlowMotionRunning());
    EXPECT_FLOAT_EQ(world->time().timeScale(), found);
    // The effect can only end on a frame boundary, so it may be off by one slowed frame: 0.6 / 60
    // = 0.01 s of game time, against about 20 such frames in 0.2 s.
    EXPECT_NEAR(slowFor, DestructableWall::kSlowDuration, 0.6f / 60.0f + 1e-4f);
    Frame(30);
    EXPECT_FLOAT_EQ(world->time().timeScale(), found);
}

// 0.5 lies below the wall's own slow scale, so there the wall speeds the game up for a while and
// must still go back to 0.5, not to 1.
INSTANTIATE_TEST_SUITE_P(Track, WallSlowMotion, ::testing::Values(1.0f, 0.5f));

TEST_F(TrackRigTest, AWallSwitchedOffInItsSlowMotionGivesTheScaleBack) {
    Object("Villager")->SetActive(false);
    // From 9.2 the runner reaches 9.7, past the front face at 9.55, so the contact comes without a
    // run.
    Teleport(0, 9.2f);
    auto* wall = Get<DestructableWall>("Wall");
    for (int i = 0; i < 30 && world->time().timeScale() == 1.0f; ++i) Frame();
    ASSERT_FLOAT_EQ(world->time().timeScale(), DestructableWall::kSlowScale);
    wall->gameObject().SetActive(false);
    // No frame runs in between: switching the wall off must itself restore the scale, as a wall
    // that is off cannot finish its timing.
    EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
    Frame(30);
    EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
}

// Any form bursts the wall once: the bricks fly off along the track and up, then come to rest and
// are no longer simulated; touching it again does nothing.
TEST_F(TrackRigTest, AWallBurstsOnceAndItsBricksComeToRest) {
    Object("Villager")->SetActive(false);
    auto* wall = Get<DestructableWall>("Wall");
    auto* rest = wall->GetComponent<DebrisRest>();
    ASSERT_NE(rest, nullptr);
    // Also keeps the loops over the bricks below from passing on an empty list.
    ASSERT_GE(wall->bricks.size(), 30u);
    for (const auto& b : wall->bricks) ASSERT_TRUE(b->isKinematic());
    controller->currentTransformIndex = 3;
    // The pulses are compared as an exact list further down, so earlier ones must be dropped
    // before the contact.
    world->haptics().ClearRecord();
    Teleport(0, 9.2f);
    EXPECT_EQ(Count("destroyed", "\"kind\":\"wall\""), 1u);
    EXPECT_EQ(rest->Moving(), static_cast<int>(wall->bricks.size()));
    Frame(3);
    int flying = 0;
    for (const auto& b : wall->bricks) {
        EXPECT_FALSE(b->isKinematic());
        // The comparison adds 0 or 1. With 30 bricks, half is 15 and at least 16 must be flying
        // forward.
        flying += b->velocity().z > 0.5f;
    }
    EXPECT_GT(flying, static_cast<int>(wall->bricks.size()) / 2) << "pushed along the track";
    // Light contact pulse and the wall's medium one.
    EXPECT_EQ(world->haptics().played(), (std::vector<sl::HapticType>{sl::HapticType::Light, sl::HapticType::Medium}));

    Teleport(0, 0);
    Teleport(0, 9.2f);
    EXPECT_EQ(Count("destroyed", "\"kind\":\"wall\""), 1u);

    // Waits half a second past the longest time debris may move, so even the last brick has to be
    // at rest.
    Seconds(rest->maxLifetime + 0.5);
    EXPECT_EQ(rest->Moving(), 0);
    for (const auto& b : wall->bricks) {
        ASSERT_TRUE(b) << "a brick that lies on the ground stays";
        EXPECT_TRUE(b->isKinematic());
        EXPECT_FALSE(b->detectCollisions());
        EXPECT_GT(b->position().y, -1.0f);
    }
}

// --- houses, gates, coins ------------------------------------------------------------------------

TEST_F(TrackRigTest, AHouseBreaksOnceAndPopsOutCoinsThatFlyIntoThePlayer) {
    Object("HouseVillager")->SetActive(false);
    auto* house = Get<DestructableHouse>("House");
    ASSERT_EQ(house->coins.size(), 3u);
    Teleport(30, 6.4f);
    EXPECT_FALSE(house->solidHouse->activeSelf());
    EXPECT_TRUE(house->fracturedHouse->activeSelf());
    int released = 0;
    for (const auto& c : house->coins) released += c->released();
    EXPECT_GE(released, 1);
    EXPECT_LE(released, 2) << "never all three of three";
    // Time for the coins to reach the player; the saved total must then equal the number that came
    // out of the house.
    Seconds(2.0);
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), released);
    Teleport(30, 0);
    Teleport(30, 6.4f);
    EXPECT_EQ(Count("destroyed", "\"kind\":\"house\""), 1u);
}

// The release draws a fresh bound before every coin: a single coin always comes out, of three
// coins one or two do, a coin that is gone is skipped, and with no player nothing shows.
TEST_F(TrackRigTest, CoinReleaseFollowsItsDraws) {
    auto* house = Get<DestructableHouse>("House");
    // A copy of the references, used to the end of the test, even after the first coin is
    // destroyed.
    const std::vector<sl::Ref<CollectableCoin>> all = house->coins;
    std::set<int> counts;
    for (int seed = 1; seed <= 40; ++seed) {
        world->random().Seed(seed);
        std::vector<sl::Ref<CollectableCoin>> one{all[0]};
        // The count is returned even with no player to fly to; only the showing of the coins
        // depends on one.
        EXPECT_EQ(ReleaseCoins(*world, one, nullptr), 1);
        const int n = ReleaseCoins(*world, all, nullptr);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 2);
        counts.insert(n);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2})) << "both outcomes occur";
    for (const auto& c : all) EXPECT_FALSE(c->gameObject().activeSelf()) << "no player: the coins stay hidden";

    world->Destroy(&all[0]->gameObject());
    // Lets the destruction take effect, so that the reference to the first coin reads as empty and
    // the release skips it.
    Frame();
    std::vector<sl::Ref<CollectableCoin>> first{all[0]};
    EXPECT_EQ(ReleaseCoins(*world, first, player), 0);
    EXPECT_EQ(ReleaseCoins(*world, {all[1]}, player), 1);
    EXPECT_TRUE(all[1]->released());
}

TEST_F(TrackRigTest, AGateBreaksOpenOnEveryEntryWithoutAnyMoreChange) {
    auto* gate = Get<DestructableDoors>("Gate");
    Teleport(-180, 9.6f);
    EXPECT_FALSE(gate->solidDoors->activeSelf());
    EXPECT_TRUE(gate->fracturedDoors->activeSelf());
    Teleport(-180, 0);
    // The second entry must leave the solid doors hidden and add no second trace line.
    Teleport(-180, 9.6f);
    EXPECT_FALSE(gate->solidDoors->activeSelf());
    EXPECT_EQ(Count("destroyed", "\"kind\":\"doors\""), 1u);
}

// --- cannons -------------------------------------------------------------------------------------

struct BallCase {
    int form;
    // Progress taken from the 5 the test starts with: forms 1 to 3 end at 4, form 4 keeps 5.
    int lost;
    // True only for form 1, the ball's killable form.
    bool hitAnimation;
};

class CannonBallByForm : public TrackRigTest, public ::testing::WithParamInterface<BallCase> {};

TEST_P(CannonBallByForm, CostsProgressByTheRunnersForm) {
    Frame();
    auto* ball = Get<CannonBall>("Cannon/Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->killableTransformation, 1);
    EXPECT_EQ(ball->invulnerableTransformation, 4);
    controller->currentTransformIndex = GetParam().form;
    controller->progressCount = 5;
    int hits = 0;
    ball->OnHit.Subscribe(this, [&hits] { ++hits; });
    // No cannon has fired here, so the ball is opened for a hit by hand; the hit closes it again,
    // which the second Interact shows.
    ball->SetInteractionAvailable(true);
    ball->Interact(player);
    EXPECT_EQ(controller->ProgressCount(), 5 - GetParam().lost);
    EXPECT_EQ(Played("HitOnRun"), GetParam().hitAnimation);
    // The hit is reported for each form, also for form 4, which loses nothing.
    EXPECT_EQ(hits, 1);
    ball->Interact(player);
    EXPECT_EQ(controller->ProgressCount(), 5 - GetParam().lost) << "latched until the cannon fires again";
}

INSTANTIATE_TEST_SUITE_P(Track, CannonBallByForm,
                         ::testing::Values(BallCase{1, 1, true}, BallCase{2, 1, false}, BallCase{3, 1, false},
                                           BallCase{4, 0, false}),
                         [](const ::testing::TestParamInfo<BallCase>& info) {
                             return "Form" + std::to_string(info.param.form);
                         });

// The approach sets off the firing animation; its first event sends the ball down the track at the
// cannon's speed, its second ends the flight and the ball is back, hidden, in the barrel.
TEST_F(TrackRigTest, ACannonFiresOnItsAnimationAndReloads) {
    auto* cannon = Get<CannonController>("Cannon");
    auto* ball = cannon->cannonBall.Get();
    Frame();
    const sl::Vec3 barrel = ball->transform().position();
    EXPECT_FALSE(ball->Shown());
    Teleport(-30, 8.0f);  // the approach zone lies 22 m in front of the cannon
    EXPECT_FALSE(cannon->InteractionAvailable());
    EXPECT_EQ(cannon->playerController.Get(), player);
    // Takes the runner far back from the cannon, so the ball can fly its whole time without a hit
    // and the progress stays at 0.
    Teleport(-30, -10.0f);
    int shot = -1;
    for (int i = 0; i < 60 && shot < 0; ++i) {
        Frame();
        if (ball->Shown()) shot = i;
    }
    ASSERT_GE(shot, 0) << "the Shoot event of the firing clip";
    EXPECT_FALSE(cannon->reload);
    Seconds(1.0);
    // The ball flies towards lower z, so the distance is barrel minus ball: after one second,
    // about shootSpeed metres.
    EXPECT_NEAR(barrel.z - ball->transform().position().z, cannon->shootSpeed * 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(ball->transform().position().x, barrel.x);
    Seconds(1.2);
    EXPECT_TRUE(cannon->reload);
    EXPECT_FALSE(ball->Shown());
    EXPECT_EQ(ball->transform().position(), barrel);
    EXPECT_EQ(controller->ProgressCount(), 0);
}

TEST_F(TrackRigTest, ACannonBallThatMeetsTheRunnerCostsProgressAndGoesBack) {
    auto* cannon = Get<CannonController>("Cannon");
    auto* ball = cannon->cannonBall.Get();
    controller->progressCount = 4;
    Teleport(-30, 8.0f);
    for (int i = 0; i < 60 && !ball->Shown(); ++i) Frame();
    ASSERT_TRUE(ball->Shown());
    // Steps into the path of the ball already in flight, between the approach zone and the cannon.
    Teleport(-30, 22.0f);
    for (int i = 0; i < 90 && ball->Shown(); ++i) Frame();
    EXPECT_FALSE(ball->Shown());
    EXPECT_EQ(controller->ProgressCount(), 3);
    EXPECT_EQ(Count("trap", "\"kind\":\"cannon_ball\""), 1u);
    EXPECT_TRUE(cannon->BallInFlight()) << "the flight goes on until the reload event";
}

// Running into the cannon itself blows it up: coins out to the player who set it off, gone.
TEST_F(TrackRigTest, RunningIntoACannonBlowsItUpAndPopsOutItsCoins) {
    auto* cannon = Get<CannonController>("Cannon");
    // Copied because the cannon, and its own list with it, is destroyed by the collision.
    std::vector<sl::Ref<CollectableCoin>> coins = cannon->coins;
    Teleport(-30, 8.0f);
    Teleport(-30, 29.2f);
    EXPECT_EQ(Count("destroyed", "\"kind\":\"cannon\""), 1u);
    // Asks the scene directly, since Object() reports a failure when nothing is found.
    EXPECT_EQ(scene->Find("Track/Cannon"), nullptr);
    int released = 0;
    for (const auto& c : coins) {
        // Coins that were not released may have gone with the cannon, so each reference is checked
        // before use.
        if (c && c->released()) {
            ++released;
            EXPECT_EQ(c->transform().parent(), nullptr) << "moved out of the cannon first";
        }
    }
    EXPECT_GE(released, 1);
    Seconds(2.0);
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), released) << "the coins outlive the cannon";
}

// --- traps ---------------------------------------------------------------------------------------

TEST_F(TrackRigTest, ALogKeepsSwingingAndKillsOnce) {
    auto* log = Get<LogTrap>("LogTrap/Pivot");
    ASSERT_NE(log, nullptr);
    sl::Transform* pivot = log->movableMechanism.Get();
    Frame();
    std::set<int> seen;
    for (int i = 0; i < 150; ++i) {
        Frame();
        // Sorts the angle into 30 degree buckets, rounded to whole degrees: 300 becomes 660, then
        // 300, bucket 10; 45 becomes bucket 1. Four different buckets need a sweep of about 60
        // degrees or more.
        seen.insert(static_cast<int>(pivot->localEulerAngles().z + 360.5f) % 360 / 30);
    }
    EXPECT_GE(seen.size(), 4u) << "it sweeps across the track";
    // Wait for the log to hang straight down, across the middle of its lane.
    for (int i = 0; i < 200; ++i) {
        const float z = pivot->localEulerAngles().z;
        // The angle wraps at 360, so hanging straight down reads as just above 0 or just below
        // 360.
        if (z < 3 || z > 357) break;
        Frame();
    }
    Teleport(120, 10);
    Frame(2);
    EXPECT_EQ(Count("trap", "\"kind\":\"log\""), 1u);
    Teleport(120, 0);
    Frame(60);
    Teleport(120, 10);
    // Unlike the first visit this one is not timed to the swing, so the runner stays a full second
    // for the log to come by.
    Frame(60);
    EXPECT_EQ(Count("trap", "\"kind\":\"log\""), 1u) << "no reaction after the kill";
    const float before = pivot->localEulerAngles().z;
    Frame(20);
    EXPECT_NE(pivot->localEulerAngles().z, before) << "still swinging";
}

TEST_F(TrackRigTest, SpikesAndSawsKillTheRunnerOnce) {
    Teleport(-120, 10);
    Teleport(-120, 0);
    Teleport(-120, 10);
    EXPECT_EQ(Count("trap", "\"kind\":\"spikes\""), 1u);
    // The saw still records its own kill after the spikes have had theirs: each trap keeps count
    // for itself.
    Teleport(150, 10);
    EXPECT_EQ(Count("trap", "\"kind\":\"saw\""), 1u);
}

}  // namespace
}  // namespace tracktest
