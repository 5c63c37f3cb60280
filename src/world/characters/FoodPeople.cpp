/*
 * Plays out a catch in timed stages. Interact puts the person in the player's right hand and
 * starts the player's catch animation, then queues two delayed steps: the bite with blood and
 * sound, and the toss, which hands the body to the ragdoll controller. Both delays count from the
 * catch and are derived from tossDelay.
 */
#include "world/characters/FoodPeople.h"

#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "world/characters/AIRagdollController.h"
#include "world/characters/CharacterFeedback.h"

SL_REGISTER_COMPONENT(FoodPeople);

void FoodPeople::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    // Without a player there is no hand to hang from, so the catch, the bite and the toss are all
    // left out.
    if (!playerController) return;
    GetCaught(playerController->RightHand());
    if (::PlayerAnimator* animator = playerController->PlayerAnimator()) animator->PlayCatchHumanAnimation();
    CharacterFeedback::Trace(world(), "food_people", "caught");
    // Half of the toss delay: with the default 2 the bite comes after 1 second and the toss after
    // 2.
    Routines::WaitAndDo(this, tossDelay * 0.5f, [this] {
        if (sl::ParticleSystem* blood = bloodVfx.Get()) blood->Play();
        PlaySound(false);
    });
    Routines::WaitAndDo(this, tossDelay, [this] {
        // Leaves the hand before the ragdoll starts, otherwise the falling body would still be a
        // child of the moving hand.
        transform().SetParent(nullptr, true);
        if (AIRagdollController* ragdoll = ragdollController.Get()) ragdoll->ActivateRagdoll(true);
        CharacterFeedback::Trace(world(), "food_people", "tossed");
    });
}

void FoodPeople::GetCaught(sl::Transform* parent) {
    if (parent) {
        // The person keeps its own size in the titan's hand.
        transform().SetParent(parent, true);
        transform().SetLocalPosition(sl::Vec3(0.0f));
        transform().SetLocalRotation(sl::Quat(1, 0, 0, 0));
    }
    // The glow ends even when no hand was given and the person stays where it is.
    if (sl::ParticleSystem* glow = glowVfx.Get()) glow->Stop();
}

void FoodPeople::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("ragdollController", ragdollController);
    f.Field("tossDelay", tossDelay);
    f.Field("glowVfx", glowVfx);
    f.Field("bloodVfx", bloodVfx);
}
