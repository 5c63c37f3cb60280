#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"

namespace sl {
class Rigidbody;
}
class AIAnimatorController;

// Turns a level character and runs it straight ahead on its own body.
class AIMoveController : public sl::Component {
public:
    sl::Ref<AIAnimatorController> animatorController;
    sl::Ref<sl::Rigidbody> rb;
    float forwardSpeed = 4;
    sl::Vec3 targetRotatiton{0.0f};
    float rotationTime = 0.3f;
    bool move = false;
    float fallLimit = -6;  // a runner that fell off the track below this height is removed

    // Turns the body to targetRotatiton over rotationTime the shortest way, ending there exactly.
    void Rotate();
    // Starts running: at every physics step the body's velocity along the ground is its forward
    // direction x speed (its fall is left to gravity).
    // A runner that has left the track (fallen below fallLimit) is removed with its character.
    void Move();
    // Removes the body (the ragdoll's own bodies take over) and stops running.
    void StopMove();

    void FixedUpdate() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Transform& Body() const;
    sl::Tween turn_;
};
