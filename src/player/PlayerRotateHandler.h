#pragma once
#include <functional>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/tween/Tween.h"

// Turns the character's body a few degrees towards the side it is steered to (critically damped),
// and back to straight ahead when asked.
class PlayerRotateHandler : public sl::Component {
public:
    bool rotatingAvailable = true;
    sl::Ref<sl::Transform> player;  // the body whose yaw is set (local to its parent)
    float rotatingStrength = 3.5f;
    float maxRotateAngle = 17;     // degrees either side
    float turnSmoothTime = 0.01f;  // seconds
    float inputScale = 10;
    float originRotateTime = 0.5f;  // seconds

    // One frame of turning with the unclamped steering value.
    void Rotate(const sl::Vec3& playerInput);
    // Switches turning off and turns the body back to no rotation over originRotateTime; on arrival
    // calls callback (which may switch turning on again). A new call replaces one under way, whose
    // callback is then dropped.
    void RotateToOrigin(std::function<void()> callback = {});

    bool RotatingAvailable() const { return rotatingAvailable; }
    void SetRotatingAvailable(bool available) { rotatingAvailable = available; }

    float TargetAngle() const { return targetAngle; }
    float PlayerTurnAngle() const { return playerTurnAngle; }
    const sl::Vec3& Direction() const { return direction; }

    void Fields(sl::FieldSet& f) override;

private:
    float turnSmoothVelocity = 0;
    sl::Vec3 direction{0.0f};
    float targetAngle = 0;
    float playerTurnAngle = 0;
    sl::Tween originTween_;
};
