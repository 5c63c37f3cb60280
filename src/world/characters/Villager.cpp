/*
 * Dresses a villager at random, then runs it from standing to fleeing to dead. Interact starts the
 * flight, and from then on Running holds until PlayDeath. While it holds, VillagerBody passes on
 * each trigger the body enters, and BodyEntered lets the object found there act on the villager. A
 * touch by the player goes through the body zone instead and kills it whether or not it runs.
 * Either way death passes through PlayDeath, where dead_ keeps the reward from being paid twice.
 */
#include "world/characters/Villager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"
#include "world/CollisionHandler.h"
#include "world/characters/AIMoveController.h"
#include "world/characters/AIRagdollController.h"
#include "world/characters/CharacterFeedback.h"
#include "world/collectables/CoinRelease.h"
#include "world/collectables/CollectableCoin.h"

SL_REGISTER_COMPONENT(Villager);
SL_REGISTER_COMPONENT(VillagerBody);

void Villager::Start() {
    if (!models.empty()) {
        // The upper bound is exclusive, so the pick is a valid index: four models give 0 to 3.
        // With an empty list the models are left as authored.
        const int pick = world().random().Range(0, static_cast<int>(models.size()));
        for (int i = 0; i < static_cast<int>(models.size()); ++i) {
            if (models[i]) models[i]->SetActive(i == pick);
        }
    }
    if (hatModel) hatModel->SetActive(world().random().Value() < 0.5);
    // Scales the authored size evenly by a factor from 1 up to maxScaleMultiplier, so villagers
    // grow but do not shrink at the default 1.3.
    transform().SetLocalScale(transform().localScale() * world().random().Range(1.0f, maxScaleMultiplier));
    if (CollisionHandler* zone = bodyZone.Get())
        zone->SubscribePlayerCollision(this, &Villager::BodyZone_PlayerCollision);
}

void Villager::OnDestroy() {
    if (CollisionHandler* zone = bodyZone.Get())
        zone->UnsubscribePlayerCollision(this, &Villager::BodyZone_PlayerCollision);
}

void Villager::Interact(PlayerController* player) {
    // A villager caught while standing still has its interaction available; dead_ keeps its body
    // from running off.
    if (!InteractionAvailable() || dead_) return;
    SetInteractionAvailable(false);
    if (AIMoveController* mover = moveController.Get()) {
        mover->Rotate();
        mover->Move();
    }
    // The coins need this player later, when an obstacle and not the player may be what kills the
    // villager.
    playerController.Reset(player);
    if (sl::Collider* zone = triggerCollider.Get()) zone->SetEnabled(false);
    CharacterFeedback::Trace(world(), "villager", "flee");
}

void Villager::BodyEntered(sl::Collider& other) {
    // A standing villager may overlap triggers without setting them off, and a dead one no longer
    // does so.
    if (!Running()) return;
    // Passes the villager itself, not a player, so the object picks its own response to villagers.
    // Objects without an IInteractable are ignored.
    if (IInteractable* target = other.gameObject().GetComponent<IInteractable>()) target->Interact(this);
}

void Villager::BodyZone_PlayerCollision(PlayerController* /*player*/) {
    if (dead_) return;
    CharacterFeedback::Trace(world(), "villager", "caught");
    PlayEffects();
    PlayDeath();
    PlaySound(true);
}

void Villager::PlayDeath() {
    if (dead_) return;
    // Set first: Running turns false at once, so triggers met during the steps below are ignored.
    dead_ = true;
    // The body collider goes off before the ragdoll takes over, so that it does not get in the way
    // of the falling bones.
    if (sl::Collider* body = collisionCollider.Get()) body->SetEnabled(false);
    if (AIMoveController* mover = moveController.Get()) mover->StopMove();
    if (AIRagdollController* ragdoll = ragdollController.Get()) ragdoll->ActivateRagdoll(true);
    // Unlike the silly titan's death, this one takes no options: it always starts the ragdoll and
    // asks for the reward.
    SpawnReward();
    CharacterFeedback::Trace(world(), "villager", "die");
}

void Villager::SpawnReward() { ReleaseCoins(world(), coins, playerController.Get()); }

void Villager::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("moveController", moveController);
    f.Field("ragdollController", ragdollController);
    f.Field("triggerCollider", triggerCollider);
    f.Field("collisionCollider", collisionCollider);
    f.Field("models", models);
    f.Field("hatModel", hatModel);
    f.Field("maxScaleMultiplier", maxScaleMultiplier);
    f.Field("coins", coins);
    f.Field("playerController", playerController);
    f.Field("bodyZone", bodyZone);
}

void VillagerBody::OnTriggerEnter(sl::Collider& other) {
    // An unset villager link makes the body ignore whatever it enters.
    if (::Villager* v = villager.Get()) v->BodyEntered(other);
}

void VillagerBody::Fields(sl::FieldSet& f) { f.Field("villager", villager); }
