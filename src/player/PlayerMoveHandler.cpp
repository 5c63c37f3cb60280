/*
 * Each Move call advances the runner by one frame. Steering input shifts a target between 0 and 1,
 * a timed glide carries the current value towards it, and that value is mapped to world x. The
 * result is written directly or, in human gameplay, first checked against obstacles at the sides
 * and then set on the ground. MoveToTarget is a separate path that tweens the same transform;
 * movingAvailable gates Move, not the tween.
 */
#include "player/PlayerMoveHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/physics/Physics.h"

SL_REGISTER_COMPONENT(PlayerMoveHandler);

void PlayerMoveHandler::Fields(sl::FieldSet& f) {
    f.Field("movingAvailable", movingAvailable);
    f.Field("maxHorizontalPosition", maxHorizontalPosition);
    f.Field("minHorizontalPosition", minHorizontalPosition);
    f.Field("forwardSpeed", forwardSpeed);
    f.Field("sideSpeed", sideSpeed);
    f.Field("lerpSpeed", lerpSpeed);
    f.Field("minLerpDuration", minLerpDuration);
    f.Field("verticalRaycastOffset", verticalRaycastOffset);
    f.Field("vecrticalRaycastDistance", vecrticalRaycastDistance);
    f.Field("horizontalRaycastDistance", horizontalRaycastDistance);
    f.Field("moveLayer", moveLayer);
    f.Field("humanGameplay", humanGameplay);
    f.Field("targetLerpValue", targetLerpValue);
}

// Starting with current equal to target means no glide is pending, so the runner keeps its placed
// x until the first steering.
void PlayerMoveHandler::Start() {
    targetLerpValue = std::clamp(targetLerpValue, 0.0f, 1.0f);
    currentLerpValue = targetLerpValue;
}

void PlayerMoveHandler::SetTargetLerpValue(float value) {
    if (value == targetLerpValue) return;
    targetLerpValue = std::clamp(value, 0.0f, 1.0f);
    isTargetChanged = true;
}

// The maximum comes first. New limits show in x only while a glide runs, because Move recomputes x
// from them only then.
void PlayerMoveHandler::SetMovingLimits(float maxPositionLimit, float minPositionLimit) {
    maxHorizontalPosition = maxPositionLimit;
    minHorizontalPosition = minPositionLimit;
}

// The lower bound also covers a glide of zero length, as when pushing against an edge, where Move
// would otherwise plan a duration of 0.
float PlayerMoveHandler::ClampLerpDuration(float d) const { return std::max(d, minLerpDuration); }

void PlayerMoveHandler::Move(const sl::Vec3& playerInput) {
    if (!movingAvailable) return;
    const float dt = time().deltaTime();

    // Pushing against an edge still differs from the target every frame, so the glide is re-planned.
    const float n = targetLerpValue + playerInput.x * sideSpeed;
    // With sideSpeed 2, an input of 0.05 moves the target from 0.5 to 0.6.
    if (n != targetLerpValue) {
        targetLerpValue = std::clamp(n, 0.0f, 1.0f);
        isTargetChanged = true;
    }

    const sl::Vec3 position = transform().position();
    nextPosition = position + transform().forward() * forwardSpeed * dt;

    if (isTargetChanged) {
        startLerpValue = currentLerpValue;
        // Time is distance over speed: at lerpSpeed 2, going from 0 to 1 takes 0.5 s, while 0.5 to
        // 0.6 would take 0.05 s and is raised to the default minimum of 0.1 s.
        duration = ClampLerpDuration(std::fabs(targetLerpValue - currentLerpValue) / lerpSpeed);
        t = 0;
        isTargetChanged = false;
    }
    if (duration > t) {
        // Capping t at duration makes the last fraction exactly 1, so the value ends on the target
        // without passing it.
        t = std::min(t + dt, duration);
        currentLerpValue = startLerpValue + (targetLerpValue - startLerpValue) * (t / duration);
        // With the default limits, 0.6 maps to -2.5 + 5 * 0.6 = 0.5.
        nextPosition.x = minHorizontalPosition + (maxHorizontalPosition - minHorizontalPosition) * currentLerpValue;
    }

    if (humanGameplay) {
        // The sideways step writes the transform and the vertical step reads it back, so the
        // ground ray starts above the new x and z.
        SetHorizontalPosition(nextPosition);
        SetVerticalPosition();
    } else {
        transform().SetPosition(nextPosition);
    }
}

bool PlayerMoveHandler::Cast(const sl::Vec3& origin, const sl::Vec3& direction, float distance, unsigned mask,
                             sl::QueryTriggerInteraction triggers) {
    // Clearing the shared hit keeps a miss from leaving the previous cast's result in LastHit.
    hit = sl::RaycastHit{};
    return sl::Physics::Of(world()).Raycast(origin, direction, hit, distance, mask, triggers);
}

void PlayerMoveHandler::SetHorizontalPosition(sl::Vec3 next) {
    const sl::Vec3 current = transform().position();
    const unsigned rayLayers = sl::Physics::Of(world()).defaultRaycastLayers();
    // Only the sideways part towards something close is held back; forward motion never is. Only
    // solid things hold: the track is full of trigger zones (approach zones, pick-ups) beside the runner.
    if (Cast(current, sl::kRight, horizontalRaycastDistance, rayLayers, sl::QueryTriggerInteraction::Ignore)) {
        if (next.x > current.x) next.x = current.x;
    } else if (Cast(current, -sl::kRight, horizontalRaycastDistance, rayLayers, sl::QueryTriggerInteraction::Ignore)) {
        if (next.x < current.x) next.x = current.x;
    }
    transform().SetPosition(next);
}

void PlayerMoveHandler::SetVerticalPosition() {
    sl::Vec3 position = transform().position();
    // Starting above the root lets the ray find ground slightly higher than the feet. By default
    // it reaches from 0.5 above to 4.5 below.
    raycastOrigin = position + sl::kUp * verticalRaycastOffset;
    const bool grounded =
        Cast(raycastOrigin, -sl::kUp, vecrticalRaycastDistance, moveLayer, sl::QueryTriggerInteraction::Ignore);
    // Without ground in reach the height becomes 0, not the last known one.
    position.y = grounded ? hit.point.y : 0.0f;
    transform().SetPosition(position);
}

void PlayerMoveHandler::MoveToTarget(const sl::Vec3& position, float moveDuration,
                                     std::function<void()> OnCompleteCallback) {
    // Two live tweens would both write this transform, so the earlier one ends first.
    if (moveTween_.IsActive()) moveTween_.Kill();
    moveTween_ = sl::Tween::Move(transform(), position, std::max(0.0f, moveDuration)).SetEase(sl::Ease::Linear);
    if (OnCompleteCallback) moveTween_.OnComplete(std::move(OnCompleteCallback));
}
