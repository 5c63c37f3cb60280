#pragma once
#include "platform/camera/VirtualCamera.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {

class Camera;

// On the real camera (next to its Camera): places it at the live virtual camera, blending pose
// and lens from the previous live one over the new camera's blend, with the live camera's noise.
// When both cameras look at something, the blend swings round the point they look at and keeps
// facing it, instead of cutting straight through (and past) the target.
// Driven by VirtualCameraSystem after LateUpdate.
class CameraBrain : public Component {
public:
    bool ignoreTimeScale = false;  // blends in real time (still moving while the game is paused)

    // The live virtual camera by the activation rule, at once (a shake right after a change of
    // camera goes to the new one even before the brain has moved).
    VirtualCamera* ActiveVirtualCamera() const;
    bool IsBlending() const { return blending_; }
    // Progress of the running blend, 0..1 (1 when not blending).
    float BlendProgress() const;
    // The camera the running blend started from (null when it started from a frozen pose).
    VirtualCamera* BlendFrom() const { return from_.Get(); }
    const CameraState& state() const { return output_; }

    void ManualUpdate();

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    void Apply(const CameraState& s);
    CameraState CurrentPose() const;
    static CameraState Orbit(const CameraState& from, const Vec3& fromLook, const CameraState& to, const Vec3& toLook,
                             float t);

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    CameraState fromSnapshot_;
    Vec3 fromLook_{0, 0, 0};
    bool fromLooks_ = false;  // fromLook_ holds the point the camera we leave looks at
    CameraState output_;
    CameraBlend blend_;
    double blendElapsed_ = 0;
    bool blending_ = false;
    bool hadLive_ = false;
};

}  // namespace sl
