/*
 * Holds the bricks kinematic from Awake until a player's hit, then frees them, pushes them apart
 * and hands them to DebrisRest if one is set. The same hit starts a routine that slows the world's
 * time scale and puts it back. slowing_ and foundScale_ carry that state, so that OnDisable can
 * end the slow motion early.
 */
#include "world/destructibles/DestructableWall.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Random.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"
#include "world/characters/Villager.h"
#include "world/destructibles/DebrisRest.h"

SL_REGISTER_COMPONENT(DestructableWall);

void DestructableWall::Awake() {
    if (bricks.empty()) {
        for (sl::Rigidbody* rb : gameObject().GetComponentsInChildren<sl::Rigidbody>(true)) bricks.emplace_back(rb);
    }
    // Held in place until the burst.
    for (const auto& b : bricks) {
        if (b) b->SetIsKinematic(true);
    }
}

void DestructableWall::Interact(PlayerController* player) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(player);
    PlaySound(false);
    world().haptics().Play(sl::HapticType::Medium);
    if (player) {
        if (PlayerVfxManager* vfx = player->VfxManager()) vfx->PlayWallCollisionVfx();
    }
    StartRoutine(SlowMotion());
    if (player) {
        if (::PlayerAnimator* animator = player->PlayerAnimator()) animator->PlayDestructionAnimation();
    }
    DetachBricks(player ? player->transform().position() : transform().position());
    world().trace().Write("destroyed", {{"kind", "wall"}});
}

// The wall stays whole here, and its availability is neither checked nor changed.
void DestructableWall::Interact(Villager* human) {
    if (human) human->PlayDeath();
}

void DestructableWall::DetachBricks() { DetachBricks(transform().position()); }

void DestructableWall::DetachBricks(const sl::Vec3& hitPoint) {
    std::vector<sl::Rigidbody*> loose;
    sl::Random& random = world().random();
    for (const auto& ref : bricks) {
        sl::Rigidbody* rb = ref.Get();
        if (!rb) continue;
        // Comes before the pushes, because a kinematic body does not respond to forces.
        rb->SetIsKinematic(false);
        rb->AddForce(sl::Vec3(0.0f, 1.1f, 2.0f), sl::ForceMode::Impulse);
        // A brick level with the hit point goes to the right.
        const float away = rb->position().x < hitPoint.x ? -1.0f : 1.0f;
        // The scatter only adds to the first push: a brick left of the hit gets x between -0.5 and
        // 0, and in total y from 1.1 to 1.6 and z from 2.0 to 2.5.
        rb->AddForce(sl::Vec3(away, 1.0f, 1.0f) * random.Range3<sl::Vec3>(0.0f, kScatter), sl::ForceMode::Impulse);
        rb->AddTorque(random.Range3<sl::Vec3>(-kScatter, kScatter), sl::ForceMode::Impulse);
        loose.push_back(rb);
    }
    if (DebrisRest* rest = debris.Get()) rest->Watch(loose);
}

sl::Routine DestructableWall::SlowMotion() {
    // Stored before the first wait, so a wall disabled during the delay already has a scale to
    // give back.
    foundScale_ = time().timeScale();
    slowing_ = true;
    co_await sl::WaitForSeconds(kSlowDelay);
    time().SetTimeScale(kSlowScale);
    // Game time runs slowed here, so 0.2 s at scale 0.6 lasts about a third of a real second.
    co_await sl::WaitForSeconds(kSlowDuration);
    RestoreTimeScale();
}

void DestructableWall::RestoreTimeScale() {
    // Both the routine's end and OnDisable come here; the flag lets only the first restore, so a
    // later call cannot overwrite a scale set since.
    if (!slowing_) return;
    slowing_ = false;
    time().SetTimeScale(foundScale_);
}

// A wall switched off or unloaded in the middle of its slow motion must not leave the game slowed.
void DestructableWall::OnDisable() { RestoreTimeScale(); }

void DestructableWall::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("bricks", bricks);
    f.Field("debris", debris);
}
