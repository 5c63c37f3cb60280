#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class Ragdoll;
class Rigidbody;
}  // namespace sl
class AIAnimatorController;
class DebrisRest;

// Switches a level character from its animation to the engine's ragdoll, with a push.
class AIRagdollController : public sl::Component {
public:
    sl::Ref<AIAnimatorController> animatorController;
    sl::Ref<sl::Rigidbody> hips;
    float pushForwardPower = 20;
    float pushUpPower = 3;
    float pushSidePower = 2;
    sl::Ref<sl::Ragdoll> ragdoll;  // the character's bones
    sl::Ref<DebrisRest> debris;    // lays the limp body to rest; may be unset

    // Stops the animator and lets the bones fall; withForce pushes the hips.
    void ActivateRagdoll(bool withForce);
    // One impulse on the hips: a random sideways part, up and along the track (world axes).
    void Push();
    bool Active() const { return active_; }

    void Fields(sl::FieldSet& f) override;

private:
    bool active_ = false;
};
