/*
 * Adjusts a camera's field of view and orthographic size to the screen's aspect ratio. The lens
 * found at start is taken as the design view and remembered; from then on each update computes a
 * fresh lens from those stored values and the current screen size. A real camera on the object
 * takes precedence over a virtual one.
 */
#include "presentation/CameraConstantWidth.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(CameraConstantWidth);

// Converts through the half-angle tangent, since width and height scale with tangents and not with
// angles. At aspect 0.5625 a horizontal 36 degrees gives about 60 vertically. The aspect must not
// be 0.
float CameraConstantWidth::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    const float hFovInRads = hFovInDeg * 0.017453292f;
    return 2.0f * std::atan(std::tan(hFovInRads * 0.5f) / aspectRatio) * 57.29578f;
}

void CameraConstantWidth::Awake() {
    cam.Reset(GetComponent<sl::Camera>());
    virtualCam.Reset(GetComponent<sl::VirtualCamera>());
    if (cam && GetComponent<sl::CameraBrain>()) {
        sl::Log::Warning("{}: the camera brain sets this camera's lens; put CameraConstantWidth on the virtual cameras",
                         DebugName());
    }
}

// Reads the lens once, before Apply first overwrites it; reading it again later would compound the
// correction.
void CameraConstantWidth::Start() {
    if (sl::Camera* c = cam.Get()) {
        initialSize = c->orthographicSize;
        initialFov = c->fieldOfView;
    } else if (sl::VirtualCamera* v = virtualCam.Get()) {
        initialSize = v->lens.orthographicSize;
        initialFov = v->lens.fieldOfView;
    }
    targetAspect = defaultResolution.y > 0 ? defaultResolution.x / defaultResolution.y : 1.0f;
    horizontalFov = CalcVerticalFov(initialFov, 1.0f / targetAspect);
    started_ = true;
    Apply();
}

void CameraConstantWidth::Update() {
    // Repeated each frame so that a resized or rotated screen is picked up. Before Start the
    // stored lens values are still 0.
    if (started_) Apply();
}

float CameraConstantWidth::CurrentAspect() const {
    const sl::Time& t = time();
    // A screen without a size falls back to the design aspect, which also keeps Apply from
    // dividing by zero.
    return t.screenWidth() > 0 && t.screenHeight() > 0
               ? static_cast<float>(t.screenWidth()) / static_cast<float>(t.screenHeight())
               : targetAspect;
}

void CameraConstantWidth::Apply() {
    const float aspect = CurrentAspect();
    const float fov = initialFov * widthOrHeight + CalcVerticalFov(horizontalFov, aspect) * (1.0f - widthOrHeight);
    // Size 5 designed for 0.5625 becomes 5.625 on a 0.5 screen; with widthOrHeight at 0.5 the
    // blend below gives 5.3125.
    const float constantWidthSize = initialSize * (targetAspect / aspect);
    const float size = constantWidthSize + (initialSize - constantWidthSize) * widthOrHeight;
    if (sl::Camera* c = cam.Get()) {
        if (c->orthographic) {
            c->orthographicSize = size;
        } else {
            c->fieldOfView = fov;
        }
    } else if (sl::VirtualCamera* v = virtualCam.Get()) {
        // The real camera decides which of the two it uses.
        v->lens.fieldOfView = fov;
        v->lens.orthographicSize = size;
    }
}

void CameraConstantWidth::Fields(sl::FieldSet& f) {
    f.Field("defaultResolution", defaultResolution);
    f.Field("widthOrHeight", widthOrHeight);
}
