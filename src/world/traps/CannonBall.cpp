/*
 * Runs a cannon's ball, one object used again for each shot. Awake notes the rest pose and hides
 * the ball; the cannon passes its damage rules through Init, and on firing shows the ball and
 * opens its latch. A hit on a player or villager ends in HitAt, which plays the impact effect and
 * raises OnHit, and the cannon answers that by hiding the ball.
 */
#include "world/traps/CannonBall.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "transformation/TransformationController.h"
#include "world/characters/Villager.h"

SL_REGISTER_COMPONENT(CannonBall);

void CannonBall::Awake() {
    // ResetPosition returns to this pose, so the ball must already lie in the barrel when it
    // awakes.
    startPosition = transform().position();
    startRotation = transform().eulerAngles();
    // Nothing is in flight until the cannon fires: the latch opens with each shot.
    SetInteractionAvailable(false);
    SetShown(false);
}

void CannonBall::Init(int damage, int killable, int invulnerable) {
    hitPointsDamage = damage;
    killableTransformation = killable;
    invulnerableTransformation = invulnerable;
}

void CannonBall::Interact(PlayerController* player) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(player);
    ::TransformationController* progress = player ? player->TransformationController() : nullptr;
    // A runner without a transformation controller counts as form 1.
    const int form = progress ? progress->CurrentTransformIndex() : 1;
    int lost = 0;
    // With killable 1, invulnerable 4 and damage 1, form 1 staggers and loses 1, forms 2 and 3
    // lose 1 without the stagger, and form 4 loses nothing. This test comes first, so a form that
    // meets both rules is hurt.
    if (killableTransformation >= form) {
        if (::PlayerAnimator* animator = player ? player->PlayerAnimator() : nullptr) animator->PlayHitOnRunAnimation();
        lost = hitPointsDamage;
    } else if (form != invulnerableTransformation) {
        lost = hitPointsDamage;
    }
    if (progress && lost) progress->SetProgressCount(progress->ProgressCount() - lost);
    PlaySound(false);
    world().trace().Write("trap", {{"kind", "cannon_ball"}, {"form", form}, {"lost", lost}});
    HitAt();
}

void CannonBall::Interact(Villager* villager) {
    PlaySound(false);
    if (villager) villager->PlayDeath();
    PlayEffects();
    HitAt();
}

void CannonBall::HitAt() {
    if (sl::ParticleSystem* vfx = collideVfx.Get()) {
        // Placed before OnHit is raised, while the ball is still at the point of impact; its
        // handler moves the ball back to the barrel.
        vfx->transform().SetPosition(transform().position());
        vfx->Play();
    }
    OnHit.Invoke();
}

void CannonBall::SetShown(bool shown) {
    shown_ = shown;
    if (sl::MeshRenderer* r = meshRenderer.Get()) r->SetEnabled(shown);
    if (sl::TrailRenderer* trail = trailVfx.Get()) trail->gameObject().SetActive(shown);
    // A ball resting unseen in the barrel touches nothing.
    for (sl::Collider* c : gameObject().GetComponents<sl::Collider>()) c->SetEnabled(shown);
}

void CannonBall::Show() { SetShown(true); }

void CannonBall::Hide() {
    // Trail and colliders go off before the jump back, so the move draws no streak and hits
    // nothing.
    SetShown(false);
    ResetPosition();
}

void CannonBall::ResetPosition() {
    transform().SetPosition(startPosition);
    transform().SetEulerAngles(startRotation);
}

void CannonBall::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("meshRenderer", meshRenderer);
    f.Field("collideVfx", collideVfx);
    f.Field("trailVfx", trailVfx);
    f.Field("startPosition", startPosition);
    f.Field("startRotation", startRotation);
    f.Field("hitPointsDamage", hitPointsDamage);
    f.Field("killableTransformation", killableTransformation);
    f.Field("invulnerableTransformation", invulnerableTransformation);
}
