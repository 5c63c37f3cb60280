#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

// Turns the polled primary pointer into the player's steering value: the horizontal drag of this
// frame in screen widths (a per-frame quantity, never scaled by the frame time).
class PlayerInputHandler : public sl::Component {
public:
    // Per-frame limit of the steering value used for running, in screen widths.
    float maxInputPerFrame = 0.05f;

    // Reads the pointer; this frame's steering value (x; y and z are 0 in practice).
    // Call once per frame, before GetLimitedInput.
    sl::Vec3 GetInput();
    // The value of the last GetInput with x clamped to +-maxInputPerFrame.
    sl::Vec3 GetLimitedInput();

    const sl::Vec3& touchInput() const { return touchInput_; }
    const sl::Vec3& deltaPosition() const { return deltaPosition_; }
    const sl::Vec3& previousPosition() const { return previousPosition_; }
    const sl::Vec3& currentPosition() const { return currentPosition_; }

    void Fields(sl::FieldSet& f) override;

private:
    sl::Vec3 touchInput_{0.0f};
    sl::Vec3 deltaPosition_{0.0f};
    sl::Vec3 previousPosition_{0.0f};
    sl::Vec3 currentPosition_{0.0f};
    sl::Vec3 lastInput_{0.0f};
};
