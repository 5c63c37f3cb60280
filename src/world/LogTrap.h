#pragma once
#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"
#include "world/InteractableBehavior.h"

namespace sl {
class Transform;
}

// A log swinging across the track without end; touching it kills.
class LogTrap : public InteractableBehavior {
public:
    sl::Ref<sl::Transform> movableMechanism;
    float moveDuration = 1;
    sl::Vec3 targetRotateAngle{0.0f};
    sl::Curve moveCurve;  // empty: in and out

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    // Swings the log to targetRotateAngle and back, endlessly.
    void Move();

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Tween swing_;
};
