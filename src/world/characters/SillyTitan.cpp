/*
 * Gives each titan a random look, then takes it from idle to fleeing to dead. Interact starts the
 * run and remembers the player; a touch on the body zone leads to PlayDeath, which stops the run,
 * releases coins towards the remembered player and starts the ragdoll. The interaction flag lets
 * it flee once and dead_ lets it die once. The body zone does not wait for the flight, so a titan
 * can also be caught while still standing.
 */
#include "world/characters/SillyTitan.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"
#include "transformation/TransformationController.h"
#include "world/CollisionHandler.h"
#include "world/characters/AIMoveController.h"
#include "world/characters/AIRagdollController.h"
#include "world/characters/CharacterFeedback.h"
#include "world/collectables/CoinRelease.h"
#include "world/collectables/CollectableCoin.h"

SL_REGISTER_COMPONENT(SillyTitan);

namespace {
// Activates the entry at pick and deactivates the others. An index outside the list, such as -1,
// hides them all; unset entries are skipped.
void ShowOne(std::vector<sl::Ref<sl::GameObject>>& models, int pick) {
    for (int i = 0; i < static_cast<int>(models.size()); ++i) {
        if (models[i]) models[i]->SetActive(i == pick);
    }
}
}  // namespace

void SillyTitan::Start() {
    ShowOne(titanModels, -1);
    ShowOne(hairModels, -1);
    sl::Random& random = world().random();
    // The upper bound is exclusive: three models give a pick of 0, 1 or 2. An empty list is left
    // out because it has no valid index.
    if (!titanModels.empty()) ShowOne(titanModels, random.Range(0, static_cast<int>(titanModels.size())));
    if (!hairModels.empty()) {
        // The hair is drawn before the coin toss, so both numbers are consumed whether or not the
        // hair is shown.
        const int hair = random.Range(0, static_cast<int>(hairModels.size()));
        // About half of the titans keep the hidden state set above and have no hair.
        if (random.Value() < 0.5) ShowOne(hairModels, hair);
    }
    // Multiplies the authored scale evenly: with the default 1.5 a titan ends up between its own
    // size and half as large again.
    transform().SetLocalScale(transform().localScale() * random.Range(1.0f, maxScaleMultiplier));
    if (CollisionHandler* zone = bodyZone.Get())
        zone->SubscribePlayerCollision(this, &SillyTitan::BodyZone_PlayerCollision);
}

void SillyTitan::OnDestroy() {
    if (CollisionHandler* zone = bodyZone.Get())
        zone->UnsubscribePlayerCollision(this, &SillyTitan::BodyZone_PlayerCollision);
}

void SillyTitan::Interact(PlayerController* player) {
    // The dead_ check matters for a titan caught before it ever fled: its interaction is still
    // available, and without the check the corpse would start to run.
    if (!InteractionAvailable() || dead_) return;
    SetInteractionAvailable(false);
    if (AIMoveController* mover = moveController.Get()) {
        mover->Rotate();
        mover->Move();
    }
    // Kept for SpawnReward, since a coin ignores a release that has no player.
    playerController.Reset(player);
    // The approach trigger has done its work once the titan runs.
    if (sl::Collider* zone = triggerCollider.Get()) zone->SetEnabled(false);
    CharacterFeedback::Trace(world(), "silly_titan", "flee");
}

void SillyTitan::BodyZone_PlayerCollision(PlayerController* player) {
    if (dead_) return;
    CharacterFeedback::Trace(world(), "silly_titan", "caught");
    PlayEffects();
    PlaySound(true);
    // Death and reward come with any form of the player; the check below only adds the slash and
    // the text.
    PlayDeath(true, true);
    ::TransformationController* forms = player ? player->TransformationController() : nullptr;
    if (forms && forms->CurrentTransformIndex() == 1) {
        CharacterFeedback::PlayerSlash(player);
        CharacterFeedback::ShowPerfectText();
    }
}

void SillyTitan::PlayDeath(bool withForce, bool withReward) {
    if (dead_) return;
    // Marked dead before the rest, so a second call cannot release the coins again.
    dead_ = true;
    if (AIMoveController* mover = moveController.Get()) mover->StopMove();
    if (withReward) SpawnReward();
    // Without force the ragdoll is not started at all, rather than started without a push.
    if (withForce) {
        if (AIRagdollController* ragdoll = ragdollController.Get()) ragdoll->ActivateRagdoll(true);
    }
    CharacterFeedback::Trace(world(), "silly_titan", "die");
}

void SillyTitan::SpawnReward() { ReleaseCoins(world(), coins, playerController.Get()); }

void SillyTitan::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("moveController", moveController);
    f.Field("ragdollController", ragdollController);
    f.Field("triggerCollider", triggerCollider);
    f.Field("titanModels", titanModels);
    f.Field("hairModels", hairModels);
    f.Field("maxScaleMultiplier", maxScaleMultiplier);
    f.Field("coins", coins);
    f.Field("playerController", playerController);
    f.Field("bodyZone", bodyZone);
}
