#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace sl {
class Camera;
class VirtualCamera;
}  // namespace sl

// Keeps the horizontal view of the design resolution on screens of any aspect ratio. Works on a
// camera without a brain, or on a virtual camera's lens (a camera with a brain takes its lens
// from the live virtual camera, so the component goes there).
class CameraConstantWidth : public sl::Component {
public:
    sl::Vec2 defaultResolution{720.0f, 1280.0f};
    float widthOrHeight = 0;  // 0 keeps the design width, 1 the design height
    sl::Ref<sl::Camera> cam;
    sl::Ref<sl::VirtualCamera> virtualCam;
    float initialSize = 0;
    float targetAspect = 0;
    float initialFov = 0;
    float horizontalFov = 120.0f;

    // The vertical angle that shows hFovInDeg across at aspectRatio (with 1 / aspect the reverse).
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(sl::FieldSet& f) override;

private:
    void Apply();
    float CurrentAspect() const;
    bool started_ = false;
};
