#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/physics/Ragdoll.h"
#include "platform/physics/Rigidbody.h"
#include "save/SaveLoadSystem.h"
#include "tests/world/track/TrackRig.h"
#include "world/characters/AIMoveController.h"
#include "world/characters/AIRagdollController.h"
#include "world/characters/CollosalTitan.h"
#include "world/characters/FoodPeople.h"
#include "world/characters/Hunter.h"
#include "world/characters/HunterAttackHandler.h"
#include "world/characters/SillyTitan.h"
#include "world/characters/Villager.h"
#include "world/collectables/CollectableCoin.h"
#include "world/destructibles/DestructableHouse.h"
#include "world/destructibles/TitanHand.h"

namespace tracktest {
namespace {

// --- villagers -----------------------------------------------------------------------------------

// The runner's approach makes the villager turn and run down its lane; a house on the way only
// plays its effects, the wall behind it kills it, and its coins go to the player who scared it.
TEST_F(TrackRigTest, AFleeingVillagerDiesInAWallButNotInAHouse) {
    auto* villager = Get<Villager>("HouseVillager");
    sl::Transform* body = &villager->moveController->rb->transform();
    Teleport(30, 0);
    EXPECT_TRUE(villager->Running());
    EXPECT_EQ(villager->playerController.Get(), player);
    EXPECT_FALSE(villager->triggerCollider->enabled()) << "the approach zone is off once it runs";
    EXPECT_EQ(Count("character", "\"action\":\"flee\""), 1u);
    // Through the house (z 6.7 .. 9.3) and on.
    for (int i = 0; i < 300 && body->position().z < 10.0f; ++i) Frame();
    EXPECT_GT(body->position().z, 10.0f);
    EXPECT_FALSE(villager->Dead()) << "a house does not kill";
    EXPECT_TRUE(Get<DestructableHouse>("House")->InteractionAvailable()) << "nor does the villager break it";
    for (int i = 0; i < 300 && !villager->Dead(); ++i) Frame();
    EXPECT_TRUE(villager->Dead());
    EXPECT_LT(body->position().z, 16.0f) << "dies at the wall (z 16)";
    EXPECT_TRUE(villager->ragdollController->Active());
    EXPECT_FALSE(villager->collisionCollider->enabled());
    EXPECT_FALSE(villager->moveController->move);
    Seconds(2.0);
    EXPECT_GE(SLS::Data().Game.Coins.Value(), 1) << "its coins flew to the player";
}

// The runner's body catching a villager that was never approached kills it, but no player is
// known, so its coins stay hidden.
TEST_F(TrackRigTest, AVillagerCaughtWithoutAnApproachKeepsItsCoins) {
    auto* villager = Get<Villager>("LoneVillager");
    Frame();
    Teleport(-150, 9.6f);  // past the approach zone (which ends at z 9), on the catch zone
    EXPECT_TRUE(villager->Dead());
    EXPECT_EQ(villager->playerController.Get(), nullptr);
    EXPECT_EQ(Count("character", "\"kind\":\"villager\",\"action\":\"caught\""), 1u);
    Seconds(1.0);
    for (const auto& c : villager->coins) EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 0);
}

// A villager that runs off the end of the track is removed once it has fallen, so nobody keeps
// falling for the rest of the level.
TEST_F(TrackRigTest, AVillagerThatRunsOffTheTrackIsRemoved) {
    auto* villager = Get<Villager>("LoneVillager");
    Teleport(-150, 5);
    ASSERT_TRUE(villager->Running());
    Teleport(-150, -20);
    Seconds(16.0);  // 60 m to the end of the ground at 5 m/s, and the fall
    EXPECT_EQ(scene->Find("Track/LoneVillager"), nullptr);
}

TEST_F(TrackRigTest, ACaughtVillagerFallsAsARagdollThatComesToRest) {
    auto* villager = Get<Villager>("Villager");
    sl::Ragdoll* ragdoll = villager->ragdollController->ragdoll.Get();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->Bodies().size(), 5u) << "hips, two arms, two legs; not the coins";
    Teleport(0, 0.5f);
    ASSERT_TRUE(villager->Running());
    sl::Transform& body = villager->moveController->rb->transform();
    for (int i = 0; i < 200 && !villager->Dead(); ++i) RunTo(0, body.position().z, 0.3f);
    ASSERT_TRUE(villager->Dead());
    EXPECT_EQ(Count("character", "\"kind\":\"villager\",\"action\":\"caught\""), 1u);
    Frame();
    EXPECT_EQ(villager->moveController->rb.Get(), nullptr) << "the running body is gone";
    for (sl::Rigidbody* bone : ragdoll->Bodies()) {
        EXPECT_FALSE(bone->isKinematic());
        EXPECT_TRUE(bone->detectCollisions());
    }
    EXPECT_GT(ragdoll->hipsBody()->velocity().z, 1.0f) << "pushed along the track";
    Seconds(4.0);
    for (sl::Rigidbody* bone : ragdoll->Bodies()) EXPECT_TRUE(bone->isKinematic()) << "at rest";
}

// --- silly titans --------------------------------------------------------------------------------

class SillyTitanByForm : public TrackRigTest, public ::testing::WithParamInterface<int> {};

TEST_P(SillyTitanByForm, SlashesAndPraisesOnlyInTheFirstForm) {
    const int form = GetParam();
    controller->currentTransformIndex = form;
    auto* titan = Get<SillyTitan>("SillyTitan");
    Teleport(60, 5);
    ASSERT_FALSE(titan->InteractionAvailable());
    sl::Transform& body = titan->moveController->rb->transform();
    for (int i = 0; i < 200 && !titan->Dead(); ++i) RunTo(60, body.position().z, 0.3f);
    ASSERT_TRUE(titan->Dead());
    EXPECT_EQ((Played("BladeFury") || Played("Whirl")), form == 1);
    EXPECT_TRUE(titan->ragdollController->Active());
    int released = 0;
    for (const auto& c : titan->coins) released += c->released();
    EXPECT_GE(released, 1);
}

INSTANTIATE_TEST_SUITE_P(Track, SillyTitanByForm, ::testing::Values(1, 2));

// --- hunters -------------------------------------------------------------------------------------

// The hunter strikes when the runner comes near: the marker grows over areaAppearTime; a runner
// in the hit zone between the blow's begin and complete events loses 3 progress, one who arrives
// after it has landed loses nothing.
TEST_F(TrackRigTest, AHunterStrikeCostsThreeProgressOnlyWhileItIsLive) {
    auto* hunter = Get<Hunter>("Hunter");
    controller->progressCount = 5;
    Frame();
    EXPECT_FALSE(hunter->HitZoneLive());
    EXPECT_FLOAT_EQ(hunter->attackArea->localScale().z, hunter->attackAreaMinSize);
    Teleport(-62, 1.5f);  // the approach zone
    EXPECT_EQ(Count("character", "\"kind\":\"hunter\",\"action\":\"attack\""), 1u);
    Seconds(hunter->areaAppearTime);
    EXPECT_NEAR(hunter->attackArea->localScale().z, hunter->attackAreaMaxSize, 0.03f);
    for (int i = 0; i < 60 && !hunter->HitZoneLive(); ++i) Frame();
    ASSERT_TRUE(hunter->HitZoneLive()) << "the blow's begin event";
    Teleport(-61.5f, 10);
    EXPECT_EQ(controller->ProgressCount(), 2);
    EXPECT_TRUE(Played("HitOnRun"));
    for (int i = 0; i < 60 && hunter->HitZoneLive(); ++i) Frame();
    EXPECT_FALSE(hunter->HitZoneLive()) << "the blow's complete event";
    EXPECT_FLOAT_EQ(hunter->attackArea->localScale().z, hunter->attackAreaMinSize);

    // Out and in again: a new strike, which lands before the runner gets there.
    Teleport(-62, -5);
    Teleport(-62, 1.5f);
    EXPECT_EQ(Count("character", "\"action\":\"attack\""), 2u);
    Seconds(2.0);
    Teleport(-61.5f, 10);
    EXPECT_EQ(controller->ProgressCount(), 2);
    EXPECT_EQ(Count("character", "\"action\":\"hit\""), 1u);
}

// --- colossal titan, hand, food ----------------------------------------------------------------

TEST_F(TrackRigTest, CuttingTheColossalTitansNeckSendsItsHeadFlyingOnce) {
    auto* titan = Get<CollosalTitan>("CollosalTitan");
    Frame();
    EXPECT_FALSE(titan->head->activeSelf());
    EXPECT_FALSE(titan->headlessModel->activeSelf());
    Teleport(90, 10.2f);
    EXPECT_TRUE(titan->Beheaded());
    EXPECT_FALSE(titan->titanModel->activeSelf());
    EXPECT_TRUE(titan->head->activeSelf());
    EXPECT_TRUE(titan->headlessModel->activeSelf());
    EXPECT_EQ(titan->head->transform().parent(), nullptr) << "the falling body no longer carries the head";
    EXPECT_TRUE((Played("BladeFury") || Played("Whirl")));
    Frame(2);
    EXPECT_GT(titan->headRb->velocity().y, 1.0f) << "the head flies";
    Seconds(titan->fallingTime);
    EXPECT_LT((titan->transform().rotation() * sl::kUp).y, 0.5f) << "the body has fallen over";
    Teleport(90, 0);
    Teleport(90, 10.2f);
    EXPECT_EQ(Count("character", "\"action\":\"behead\""), 1u);
    Seconds(4.5);
    EXPECT_TRUE(titan->headRb->isKinematic()) << "the head lies at rest";
}

TEST_F(TrackRigTest, ACutHandsFingersAllFlyTheSameWayWithTheSameSpin) {
    auto* hand = Get<TitanHand>("TitanHand");
    Teleport(-90, 9.5f);
    EXPECT_FALSE(hand->handModel->activeSelf());
    for (const auto& part : hand->cutHandModels) EXPECT_TRUE(part->activeSelf());
    ASSERT_EQ(hand->fingersRigidbodies.size(), 4u);
    const sl::Rigidbody* first = hand->fingersRigidbodies[0].Get();
    EXPECT_GT(glm::length(first->velocity()), 1.0f);
    for (const auto& f : hand->fingersRigidbodies) {
        EXPECT_LT(glm::length(f->velocity() - first->velocity()), 1e-3f);
        EXPECT_LT(glm::length(f->angularVelocity() - first->angularVelocity()), 1e-3f);
    }
    EXPECT_TRUE((Played("BladeFury") || Played("Whirl")));
}

TEST_F(TrackRigTest, AFoodPersonIsCaughtEatenAndTossed) {
    auto* food = Get<FoodPeople>("Food");
    Teleport(180, 10);
    EXPECT_EQ(food->transform().parent(), player->RightHand());
    EXPECT_EQ(food->transform().localPosition(), sl::Vec3(0.0f));
    EXPECT_TRUE(Played("CatchHuman"));
    EXPECT_FALSE(food->glowVfx->isEmitting());
    Seconds(food->tossDelay * 0.5 + 0.05);
    EXPECT_TRUE(food->bloodVfx->isPlaying());
    EXPECT_FALSE(food->ragdollController->Active());
    Seconds(food->tossDelay * 0.5);
    EXPECT_EQ(food->transform().parent(), nullptr);
    EXPECT_TRUE(food->ragdollController->Active());
    EXPECT_EQ(Count("character", "\"action\":\"tossed\""), 1u);
}

}  // namespace
}  // namespace tracktest
