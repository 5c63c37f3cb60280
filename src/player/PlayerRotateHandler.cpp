/*
 * Turns the steering value into a smoothed yaw of the body, and can ease the body back to no
 * rotation. Rotate runs per frame and carries its angular velocity from one call to the next.
 * RotateToOrigin first switches Rotate off, so that the two do not write the rotation at the same
 * time; turning stays off until it is enabled again from outside.
 */
#include "player/PlayerRotateHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"

SL_REGISTER_COMPONENT(PlayerRotateHandler);

namespace {

constexpr float kRadToDeg = 57.29578f;

// Critically damped smoothing towards target over the shortest angular difference. Unlike the
// engine's general form it keeps a zero velocity when the frame time is zero.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // Rebases the target next to current so the turn takes the short way: from 350 to 10 the
    // target becomes 370, a turn of 20 degrees instead of 340 back.
    target = current + sl::DeltaAngle(current, target);
    const float omega = 2.0f / std::max(0.0001f, smoothTime);
    const float x = omega * dt;
    // Polynomial approximation of exp(-x), the decay of a critically damped spring.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float c = current - target;
    const float tmp = (velocity + omega * c) * dt;
    velocity = (velocity - omega * tmp) * e;
    float result = target + (c + tmp) * e;
    // True once the step has reached or passed the target; landing on it with zero velocity
    // prevents swinging back and forth.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

}  // namespace

void PlayerRotateHandler::Fields(sl::FieldSet& f) {
    f.Field("rotatingAvailable", rotatingAvailable);
    f.Field("player", player);
    f.Field("rotatingStrength", rotatingStrength);
    f.Field("maxRotateAngle", maxRotateAngle);
    f.Field("turnSmoothTime", turnSmoothTime);
    f.Field("inputScale", inputScale);
    f.Field("originRotateTime", originRotateTime);
}

void PlayerRotateHandler::Rotate(const sl::Vec3& playerInput) {
    if (!rotatingAvailable) return;
    sl::Transform* body = player.Get();
    if (!body) return;

    const sl::Vec3 raw(playerInput.x * inputScale, 0.0f, 0.0f);
    const float length = glm::length(raw);
    direction = length > 0.00001f ? raw / length : sl::Vec3(0.0f);
    // With z at 0, atan2 yields only 90, -90 or 0 degrees, so the side of the drag counts and not
    // its size. By default 90 * 3.5 = 315 is clamped to 17; no drag aims at 0.
    targetAngle = std::clamp(std::atan2(direction.x, direction.z) * kRadToDeg * rotatingStrength, -maxRotateAngle,
                             maxRotateAngle);

    const float current = body->localEulerAngles().y;
    const float smoothed =
        SmoothDampAngle(current, targetAngle, turnSmoothVelocity, turnSmoothTime, time().deltaTime());
    playerTurnAngle = sl::DeltaAngle(0.0f, smoothed);  // kept within -180..180
    body->SetLocalEulerAngles({0.0f, playerTurnAngle, 0.0f});
}

void PlayerRotateHandler::RotateToOrigin(std::function<void()> callback) {
    rotatingAvailable = false;
    if (originTween_.IsActive()) originTween_.Kill();
    sl::Transform* body = player.Get();
    if (!body) {
        // With no body to turn, the callback still runs, at once, so a caller waiting for it can
        // go on.
        if (callback) callback();
        return;
    }
    sl::Ref<sl::Transform> target(body);
    // Linked to this handler: the completion touches its state, so it must not outlive it.
    originTween_ = sl::Tween::LocalRotateQuaternion(*body, sl::Quat(1, 0, 0, 0), std::max(0.0f, originRotateTime));
    originTween_.SetLink(*this).OnComplete([this, target, callback = std::move(callback)] {
        if (sl::Transform* t = target.Get()) t->SetLocalRotation(sl::Quat(1, 0, 0, 0));
        playerTurnAngle = 0;
        // Clearing the velocity lets the next Rotate start from rest. The callback comes last
        // because it may enable turning again and must find this state reset.
        turnSmoothVelocity = 0;
        if (callback) callback();
    });
}
