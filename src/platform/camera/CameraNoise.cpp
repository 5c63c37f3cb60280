/*
 * Turns elapsed game time into a smooth, repeatable camera wobble. Update advances a noise clock,
 * and Sample reads six noise channels at that time, three for position and three for rotation,
 * scaled by the profile and amplitudeGain. Values come from hashing instead of a stored table, so
 * the same time and channel give the same result.
 */
#include "platform/camera/CameraNoise.h"

#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(CameraNoise);

namespace {

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Gradient at a lattice point, in [-1, 1].
float Gradient(int64_t i, uint32_t channel) {
    // Both halves of the 64-bit index enter the hash. Dividing by half the 32-bit range maps hash
    // 0 to -1 and the largest hash to 1.
    const uint32_t h = Hash(static_cast<uint32_t>(i) ^ Hash(static_cast<uint32_t>(i >> 32) + channel * 0x9e3779b9U));
    return static_cast<float>(h) / 2147483647.5f - 1.0f;
}

// Zero at whole x. Halfway between gradients 1 and -1, a and b are both 0.5, giving 2 * 0.5 = 1.
float Octave(double x, uint32_t channel) {
    const double fl = std::floor(x);
    const int64_t i = static_cast<int64_t>(fl);
    const float f = static_cast<float>(x - fl);
    const float a = Gradient(i, channel) * f;
    const float b = Gradient(i + 1, channel) * (f - 1.0f);
    const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    return 2.0f * (a + (b - a) * fade);  // 1D gradient noise peaks at 0.5; scale to about 1
}

}  // namespace

float CameraNoise::Perlin(double x, uint32_t channel) {
    // Two octaves read less mechanical than one.
    return (Octave(x, channel) + 0.5f * Octave(x * 2.07 + 17.3, channel ^ 0x5bd1e995U)) / 1.5f;
}

void NoiseProfile::Fields(FieldSet& f) {
    f.Field("positionAmplitude", positionAmplitude);
    f.Field("rotationAmplitude", rotationAmplitude);
    f.Field("frequency", frequency);
}

void CameraNoise::Awake() {
    if (seed == 0) seed = world().random().Range(1, 1 << 30);
}

void CameraNoise::Update() {
    // Accumulated step by step, so a changed gain alters the speed from here on without a jump in
    // phase.
    noiseTime_ += static_cast<double>(time().deltaTime()) * frequencyGain * profile.frequency;
}

void CameraNoise::Sample(Vec3& position, Vec3& rotationDegrees) const {
    position = Vec3(0);
    rotationDegrees = Vec3(0);
    if (amplitudeGain == 0) return;
    // Clearing the low 8 bits leaves room for base + 0 to base + 5 without overflow.
    const uint32_t base = Hash(static_cast<uint32_t>(seed)) & 0xffffff00U;
    for (int axis = 0; axis < 3; ++axis) {
        position[axis] = profile.positionAmplitude[axis] * amplitudeGain * Perlin(noiseTime_, base + axis);
        rotationDegrees[axis] = profile.rotationAmplitude[axis] * amplitudeGain * Perlin(noiseTime_, base + 3 + axis);
    }
}

void CameraNoise::Fields(FieldSet& f) {
    f.Field("amplitudeGain", amplitudeGain);
    f.Field("frequencyGain", frequencyGain);
    f.Field("profile", profile);
    f.Field("seed", seed);
}

}  // namespace sl
