/*
 * Hands a character over from animation to physics. Activation switches the animator off, lets the
 * bones collide, starts the ragdoll and gives its bodies to the debris watcher, and can finish
 * with a push on the hips.
 */
#include "world/characters/AIRagdollController.h"

#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/physics/Ragdoll.h"
#include "platform/physics/Rigidbody.h"
#include "world/characters/AIAnimatorController.h"
#include "world/destructibles/DebrisRest.h"

SL_REGISTER_COMPONENT(AIRagdollController);

void AIRagdollController::ActivateRagdoll(bool withForce) {
    if (AIAnimatorController* controller = animatorController.Get()) {
        // A running animator would go on posing the bones against the physics.
        if (sl::Animator* animator = controller->Animator()) animator->SetEnabled(false);
    }
    // The switch to physics happens once; a later call with force skips it but still pushes.
    if (!active_) {
        active_ = true;
        if (sl::Ragdoll* bones = ragdoll.Get()) {
            std::vector<sl::Rigidbody*> bodies = bones->Bodies();
            // The bones ride inside the character's running body until now: they touch nothing.
            for (sl::Rigidbody* rb : bodies) rb->SetDetectCollisions(true);
            bones->SetRagdollActive(true);
            if (DebrisRest* rest = debris.Get()) rest->Watch(bodies);
        }
    }
    if (withForce) Push();
}

void AIRagdollController::Push() {
    sl::Rigidbody* body = hips.Get();
    if (!body) return;
    // The sideways part is random in either direction, so a side power of 2 gives between -2 and
    // 2, while the upward and forward parts are fixed.
    const float side = world().random().Range(-pushSidePower, pushSidePower);
    body->AddForce(sl::Vec3(side, pushUpPower, pushForwardPower), sl::ForceMode::Impulse);
}

void AIRagdollController::Fields(sl::FieldSet& f) {
    f.Field("animatorController", animatorController);
    f.Field("hips", hips);
    f.Field("pushForwardPower", pushForwardPower);
    f.Field("pushUpPower", pushUpPower);
    f.Field("pushSidePower", pushSidePower);
    f.Field("ragdoll", ragdoll);
    f.Field("debris", debris);
}
