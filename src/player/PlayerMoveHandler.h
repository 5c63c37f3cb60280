#pragma once
#include <functional>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tween.h"

// Runs the player forward at the speed of its form and follows the steering sideways: a steering
// target between 0 (left edge) and 1 (right edge) that the current steering value glides to at a
// bounded speed, mapped onto the track's x range. In human gameplay the runner also follows the
// ground (moveLayer) and is held back by anything close beside it (ray casts of the physics world).
class PlayerMoveHandler : public sl::Component {
public:
    bool movingAvailable = true;
    float maxHorizontalPosition = 2.5f;   // world x of steering value 1
    float minHorizontalPosition = -2.5f;  // world x of steering value 0
    float forwardSpeed = 0;               // set by the form, the swing triggers and SetSpeed
    float sideSpeed = 2;                  // target change per unit of steering input
    float lerpSpeed = 2;                  // steering units per second
    float minLerpDuration = 0.1f;         // shortest glide, seconds
    float verticalRaycastOffset = 0.5f;
    float vecrticalRaycastDistance = 5;
    float horizontalRaycastDistance = 0.5f;
    unsigned moveLayer = ~0u;  // layer mask of the ground (a bit per layer)
    bool humanGameplay = false;

    // One frame of running with the clamped steering value.
    void Move(const sl::Vec3& playerInput);

    bool MovingAvailable() const { return movingAvailable; }
    void SetMovingAvailable(bool available) { movingAvailable = available; }
    float TargetLerpValue() const { return targetLerpValue; }
    // A new value (clamped to 0..1) re-plans the glide; the same value changes nothing.
    void SetTargetLerpValue(float value);
    float CurrentLerpValue() const { return currentLerpValue; }

    void SetMovingLimits(float maxPositionLimit, float minPositionLimit);
    void SetSpeed(float speed) { forwardSpeed = speed; }
    float ForwardSpeed() const { return forwardSpeed; }

    // Moves the root in a straight line to position in moveDuration seconds of game time (linear),
    // then calls OnCompleteCallback. A new call replaces a move still under way (its callback is dropped).
    void MoveToTarget(const sl::Vec3& position, float moveDuration, std::function<void()> OnCompleteCallback = {});
    bool IsMovingToTarget() const { return moveTween_.IsActive(); }

    float ClampLerpDuration(float duration) const;

    const sl::Vec3& NextPosition() const { return nextPosition; }
    const sl::Vec3& RaycastOrigin() const { return raycastOrigin; }
    const sl::RaycastHit& LastHit() const { return hit; }

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    void SetHorizontalPosition(sl::Vec3 next);
    void SetVerticalPosition();
    bool Cast(const sl::Vec3& origin, const sl::Vec3& direction, float distance, unsigned mask,
              sl::QueryTriggerInteraction triggers);

    sl::Vec3 nextPosition{0.0f};
    sl::Vec3 raycastOrigin{0.0f};
    float targetLerpValue = 0.5f;
    float currentLerpValue = 0.5f;
    bool isTargetChanged = false;
    sl::RaycastHit hit;
    float duration = 0;
    float startLerpValue = 0;
    float t = 0;
    sl::Tween moveTween_;
};
