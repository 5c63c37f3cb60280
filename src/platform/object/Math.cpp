/*
 * Converts between Euler angles, directions and quaternions, and steps numbers, points and colours
 * towards a target. EulerFromQuat undoes the exact axis order QuatFromEuler builds, so the two
 * must change together. No state is kept here: SmoothDamp carries its speed between calls in the
 * caller's velocity.
 */
#include "platform/object/Math.h"

#include <algorithm>
#include <cmath>

namespace sl {

Quat QuatFromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (a < 0) a += 360.0f;
    return a;
}

Vec3 EulerFromQuat(const Quat& q) {
    // Inverse of yaw * pitch * roll.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m * (0,0,1) = forward, m * (0,1,0) = up; column-major: m[col][row].
    const float sinPitch = -m[2][1];
    float pitch, yaw, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis; roll is set to 0 and
        // yaw takes the whole turn.
        pitch = sinPitch > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

Quat QuatLookRotation(const Vec3& dir, const Vec3& up) {
    if (glm::length(dir) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(up, f);
    // With dir parallel to up the cross product vanishes, so another axis supplies the right
    // vector before it is normalized.
    if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);
    if (glm::length(r) < 1e-6f) r = kRight;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

// Shortest signed turn, within -180 to 180: from 350 to 10 gives -340, then 20.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The tiny-length test also prevents a division by zero when maxDelta is negative.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays stable for large steps.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // Pulls the goal within reach: from 0 to 100 with maxSpeed 10 and smoothTime 0.5, the goal
    // becomes 5.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Compares with the unclamped target, so a step that would pass it lands on it.
    if ((original - current > 0.0f) == (output > original)) {
        output = original;
        velocity = (output - original) / deltaTime;
    }
    return output;
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace sl
