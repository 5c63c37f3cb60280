#pragma once
#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"
#include "world/InteractableBehavior.h"

namespace sl {
class Transform;
}

// A log swinging across the track without end; touching it kills. It starts swinging with the run
// (the level's run clock), or at once in a scene without one.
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
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    void RunClock_RunStarted();

    sl::Tween swing_;
    bool waiting_ = false;
};
