#pragma once
#include <cstdint>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

// Shape of a camera's handheld wobble at gains of 1.
struct NoiseProfile {
    Vec3 positionAmplitude{0.15f, 0.15f, 0.05f};  // metres, in the camera's axes
    Vec3 rotationAmplitude{0.8f, 0.8f, 0.4f};     // degrees of pitch, yaw, roll
    float frequency = 8.0f;                       // wobbles per second
    void Fields(FieldSet& f);
};

// Perlin-noise wobble on a virtual camera; the brain adds it while the camera is live (shakes
// raise amplitudeGain for a while).
class CameraNoise : public Component {
public:
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    NoiseProfile profile;
    int seed = 0;  // 0: drawn from the world's random source when created

    // The offsets at the current noise time: position (camera axes) and Euler degrees.
    void Sample(Vec3& position, Vec3& rotationDegrees) const;
    // Noise time in profile periods; advances with game time times frequencyGain.
    double noiseTime() const { return noiseTime_; }

    void Awake() override;
    void Update() override;
    void Fields(FieldSet& f) override;

    // Smooth gradient noise in about [-1, 1], the same everywhere for the same inputs.
    static float Perlin(double x, uint32_t channel);

private:
    double noiseTime_ = 0;
};

}  // namespace sl
