/*
 * Drives a strike that is timed by its animation. Interact starts the growing ground marker and
 * the attack animation; the animation's begin event, passed on by HunterAttackHandler, opens the
 * hit zone, and its complete event resets the marker, plays the impact and closes the zone again.
 * A player collision costs progress only between those two events. The enabled state of the zone's
 * collider is the one record of whether the blow is live. Start makes the subscriptions and
 * OnDestroy removes the same ones.
 */
#include "world/characters/Hunter.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"
#include "presentation/CameraShakePreset.h"
#include "transformation/TransformationController.h"
#include "world/CollisionHandler.h"
#include "world/characters/AIAnimatorController.h"
#include "world/characters/CharacterFeedback.h"
#include "world/characters/HunterAttackHandler.h"

SL_REGISTER_COMPONENT(Hunter);

void Hunter::Start() {
    if (HunterAttackHandler* h = attackHandler.Get()) {
        h->OnAttackBegin.Subscribe(this, &Hunter::AttackHandler_AttackBegin);
        h->OnAttackComplete.Subscribe(this, &Hunter::AttackHandler_AttackComplete);
    }
    if (CollisionHandler* zone = collisionHandler.Get())
        zone->SubscribePlayerCollision(this, &Hunter::HitZone_PlayerCollision);
    // Closed from the start, whatever state the collider was loaded in, so that the player cannot
    // be hit before the first strike begins.
    SetHitZone(false);
    HideAttackArea();
}

void Hunter::OnDestroy() {
    if (HunterAttackHandler* h = attackHandler.Get()) {
        h->OnAttackBegin.Unsubscribe(this, &Hunter::AttackHandler_AttackBegin);
        h->OnAttackComplete.Unsubscribe(this, &Hunter::AttackHandler_AttackComplete);
    }
    if (CollisionHandler* zone = collisionHandler.Get())
        zone->UnsubscribePlayerCollision(this, &Hunter::HitZone_PlayerCollision);
}

void Hunter::Interact(PlayerController* /*playerController*/) {
    // The flag limits only the effects to the first approach. Attack stands outside the check, so
    // later approaches strike again.
    if (InteractionAvailable()) {
        SetInteractionAvailable(false);
        PlayEffects();
    }
    Attack();
}

void Hunter::Attack() {
    GenerateAttackArea();
    if (AIAnimatorController* animator = animatorController.Get()) animator->PlayAttackAnimation();
    CharacterFeedback::Trace(world(), "hunter", "attack");
}

void Hunter::GenerateAttackArea() {
    sl::Transform* area = attackArea.Get();
    if (!area) return;
    // A strike may begin while the marker of the previous one is still growing; two tweens must
    // not drive the same scale.
    if (areaTween_.IsActive()) areaTween_.Kill();
    areaTween_ = sl::Tween::ScaleZ(*area, attackAreaMaxSize, areaAppearTime).SetEase(sl::Ease::Linear).SetLink(*this);
}

void Hunter::HideAttackArea() {
    // A tween left running would go on stretching the marker after the reset below.
    if (areaTween_.IsActive()) areaTween_.Kill();
    // Only z carries the marker's length; x and y are set to 1, so any other authored width or
    // height is lost here.
    if (sl::Transform* area = attackArea.Get()) area->SetLocalScale(sl::Vec3(1, 1, attackAreaMinSize));
}

void Hunter::SetHitZone(bool live) {
    CollisionHandler* zone = collisionHandler.Get();
    if (sl::Collider* c = zone ? zone->CollisionCollider() : nullptr) c->SetEnabled(live);
}

// A missing zone or collider counts as not live, and such a hunter strikes without ever costing
// progress.
bool Hunter::HitZoneLive() const {
    CollisionHandler* zone = collisionHandler.Get();
    sl::Collider* c = zone ? zone->CollisionCollider() : nullptr;
    return c && c->enabled();
}

void Hunter::AttackHandler_AttackBegin() { SetHitZone(true); }

void Hunter::AttackHandler_AttackComplete() {
    // The marker goes away as the blow lands, leaving it at its minimum size for the next
    // GenerateAttackArea.
    HideAttackArea();
    if (sl::ParticleSystem* vfx = attackVfx.Get()) vfx->Play();
    CharacterFeedback::Shake(shakeOnAttack.Get());
    PlaySound(false);
    SetHitZone(false);
}

void Hunter::HitZone_PlayerCollision(PlayerController* player) {
    // Collisions reported outside the strike are dropped here, so standing in the zone early or
    // late costs nothing.
    if (!player || !HitZoneLive()) return;
    // The new count is worked out from the current one: with kHitCost at 3, a count of 10 becomes
    // 7.
    if (::TransformationController* forms = player->TransformationController())
        forms->SetProgressCount(forms->ProgressCount() - kHitCost);
    if (::PlayerAnimator* animator = player->PlayerAnimator()) animator->PlayHitOnRunAnimation();
    if (PlayerVfxManager* vfx = player->VfxManager()) vfx->PlayCombatHitVfx();
    CharacterFeedback::Shake(shakeOnAttack.Get());
    CharacterFeedback::Trace(world(), "hunter", "hit");
}

void Hunter::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("animatorController", animatorController);
    f.Field("attackHandler", attackHandler);
    f.Field("collisionHandler", collisionHandler);
    f.Field("attackArea", attackArea);
    f.Field("areaAppearTime", areaAppearTime);
    f.Field("attackVfx", attackVfx);
    f.Field("shakeOnAttack", shakeOnAttack);
    f.Field("attackAreaMaxSize", attackAreaMaxSize);
    f.Field("attackAreaMinSize", attackAreaMinSize);
}
