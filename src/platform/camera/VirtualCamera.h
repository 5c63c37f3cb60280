#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "platform/tween/Curve.h"

namespace sl {

class CameraNoise;

enum class CameraBlendStyle { Cut = 0, EaseInOut = 1, Linear = 2, EaseIn = 3, EaseOut = 4, Custom = 5 };

// How the real camera moves to a camera that has just gone live.
struct CameraBlend {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f;  // seconds
    Curve customCurve;  // 0..1 over 0..1, for Custom
    bool isCut() const { return style == CameraBlendStyle::Cut || time <= 0; }
    // Blend weight of the incoming camera after the fraction t (0..1) of the blend time.
    float Evaluate(float t) const;
    void Fields(FieldSet& f);
};

struct LensSettings {
    float fieldOfView = 60.0f;      // vertical, degrees (perspective cameras)
    float orthographicSize = 5.0f;  // half the vertical extent (orthographic cameras)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    void Fields(FieldSet& f);
};

// Pose and lens that a virtual camera asks of the real camera this frame.
struct CameraState {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    LensSettings lens;
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

enum class FollowOffsetSpace { World = 0, Target = 1 };

// A camera placement that the brain on the real camera blends to when it goes live. Among the
// active ones, the highest priority is live; within one priority, the most recently activated.
class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;  // when set: position = follow position + followOffset
    Vec3 followOffset{0, 0, -10};
    FollowOffsetSpace offsetSpace = FollowOffsetSpace::World;  // Target: offset turns with the target
    Ref<Transform> lookAt;  // when set: turns to look at lookAt position + lookAtOffset
    Vec3 lookAtOffset{0, 0, 0};
    LensSettings lens;
    CameraBlend blend;  // used when this camera goes live

    // The live virtual camera of the world, or null.
    static VirtualCamera* Live(World& world);
    bool isLive() const;
    // Moves to the front of its priority as if it had just been activated.
    void Prioritize();
    long long activationStamp() const { return activationStamp_; }

    // Places the transform from follow / lookAt (the brain calls it once a frame).
    void UpdatePlacement();
    // Placement plus noise, for the brain.
    CameraState State() const;
    CameraNoise* noise() const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    long long activationStamp_ = 0;
};

}  // namespace sl
