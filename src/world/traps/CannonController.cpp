/*
 * Drives a cannon through its shot and its destruction. The approach zone calls Interact, which
 * sets the animator's trigger; the firing clip then calls Shoot, which shows the ball and starts
 * the flight, and later Reload, which marks its end. FixedUpdate moves the ball in between, with
 * reload and flying_ carrying the state from the animation events to it. The ball reports a hit
 * through OnHit, and the body zone blows the cannon up.
 */
#include "world/traps/CannonController.h"

#include "core/LevelReferee.h"
#include "core/Routines.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "player/PlayerController.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"
#include "world/CollisionHandler.h"
#include "world/collectables/CoinRelease.h"
#include "world/collectables/CollectableCoin.h"
#include "world/traps/CannonBall.h"

SL_REGISTER_COMPONENT(CannonController);
SL_ANIMATION_EVENT(CannonController, Shoot);
SL_ANIMATION_EVENT(CannonController, Reload);

void CannonController::Start() {
    if (CannonBall* ball = cannonBall.Get()) {
        // Overwrites the ball's own damage values, so the cannon's fields are the ones to tune.
        ball->Init(hitPointsDamage, killableTransformation, invulnerableTransformation);
        ball->OnHit.Subscribe(this, &CannonController::CannonBall_Hit);
    }
    if (CollisionHandler* zone = approachZone.Get())
        zone->SubscribePlayerCollision(this, &CannonController::ApproachZone_PlayerCollision);
    if (CollisionHandler* zone = bodyZone.Get())
        zone->SubscribePlayerCollision(this, &CannonController::BodyZone_PlayerCollision);
}

// Mirrors the subscriptions made in Start, so that a ball or zone that outlives the cannon does
// not call into it. Each reference is checked again because its object may have gone first.
void CannonController::OnDestroy() {
    if (CannonBall* ball = cannonBall.Get()) ball->OnHit.Unsubscribe(this, &CannonController::CannonBall_Hit);
    if (CollisionHandler* zone = approachZone.Get())
        zone->UnsubscribePlayerCollision(this, &CannonController::ApproachZone_PlayerCollision);
    if (CollisionHandler* zone = bodyZone.Get())
        zone->UnsubscribePlayerCollision(this, &CannonController::BodyZone_PlayerCollision);
}

void CannonController::ApproachZone_PlayerCollision(PlayerController* player) { Interact(player); }

void CannonController::Interact(PlayerController* player) {
    if (!InteractionAvailable()) return;
    // Closed before the trigger is set, so more contacts with the zone during the clip start no
    // second shot.
    SetInteractionAvailable(false);
    if (sl::Animator* a = animator.Get()) a->SetTrigger(Fire);
    // Kept for SpawnReward, which passes this runner on to ReleaseCoins.
    playerController.Reset(player);
}

void CannonController::Shoot() {
    CannonBall* ball = cannonBall.Get();
    if (!ball) return;
    ball->Show();
    ball->SetInteractionAvailable(true);
    Routines::WaitAndDo(this, 0.2f, [this] { PlayFireVfx(); });
    // reload is true by default and after each finished flight; left so, the next FixedUpdate
    // would hide the ball at once instead of moving it.
    reload = false;
    flying_ = true;
    world().trace().Write("trap", {{"kind", "cannon"}, {"action", "fire"}});
}

// Only raises the flag; the next FixedUpdate with a ball in flight acts on it.
void CannonController::Reload() { reload = true; }

void CannonController::FixedUpdate() {
    if (!flying_) return;
    CannonBall* ball = cannonBall.Get();
    if (!ball) {
        flying_ = false;
        return;
    }
    // Tested before the move, so the ball is not pushed out of the barrel again in the step that
    // returns it. Hide is also needed after a hit, as the unseen ball has moved on since.
    if (reload) {
        ball->Hide();
        flying_ = false;
        return;
    }
    // Against the running direction, towards the player; goes on while the ball is hidden after a hit.
    ball->transform().SetPosition(ball->transform().position() - sl::kForward * shootSpeed * time().fixedDeltaTime());
}

void CannonController::PlayFireVfx() {
    if (sl::ParticleSystem* vfx = fireVfx.Get()) vfx->Play();
    PlaySound(true);
}

void CannonController::CannonBall_Hit() {
    if (CameraShakePreset* preset = cameraShakeForHit.Get()) {
        if (CameraShaker* shaker = CameraShaker::Instance()) shaker->Shake(preset);
    }
    if (CannonBall* ball = cannonBall.Get()) ball->Hide();
}

void CannonController::BodyZone_PlayerCollision(PlayerController* /*player*/) {
    // More body contacts can arrive before the cannon is gone; the flag lets the coins and effects
    // out once.
    if (blownUp_) return;
    blownUp_ = true;
    world().haptics().Play(sl::HapticType::Light);
    if (CameraShakePreset* preset = cameraShakeForDestroy.Get()) {
        if (CameraShaker* shaker = CameraShaker::Instance()) shaker->Shake(preset);
    }
    sl::Component* referee = LevelReferee::HubComponent();
    if (sl::ParticleSystem* vfx = destroyVfx.Get()) {
        // Outlives the cannon.
        vfx->transform().SetParent(referee ? &referee->transform() : nullptr, true);
        vfx->Play();
    }
    SpawnReward();
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::CannonDestroy, false);
    world().trace().Write("destroyed", {{"kind", "cannon"}});
    // Comes last, because the reward still reads this component's coins and player, and the effect
    // has to leave the cannon's hierarchy first.
    world().Destroy(&gameObject());
}

void CannonController::SpawnReward() {
    sl::Component* referee = LevelReferee::HubComponent();
    ReleaseCoins(world(), coins, playerController.Get(), true, referee ? &referee->transform() : nullptr);
}

void CannonController::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("animator", animator);
    f.Field("cannonBall", cannonBall);
    f.Field("shootSpeed", shootSpeed);
    f.Field("hitPointsDamage", hitPointsDamage);
    f.Field("killableTransformation", killableTransformation);
    f.Field("invulnerableTransformation", invulnerableTransformation);
    f.Field("fireVfx", fireVfx);
    f.Field("destroyVfx", destroyVfx);
    f.Field("cameraShakeForDestroy", cameraShakeForDestroy);
    f.Field("cameraShakeForHit", cameraShakeForHit);
    f.Field("coins", coins);
    f.Field("Fire", Fire);
    f.Field("reload", reload);
    f.Field("playerController", playerController);
    f.Field("approachZone", approachZone);
    f.Field("bodyZone", bodyZone);
}
