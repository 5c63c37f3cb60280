#include "platform/camera/CameraBrain.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCameraSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(CameraBrain);

VirtualCamera* CameraBrain::ActiveVirtualCamera() const { return world().System<VirtualCameraSystem>().Live(); }

float CameraBrain::BlendProgress() const {
    if (!blending_ || blend_.time <= 0) return 1.0f;
    return Clamp01(static_cast<float>(blendElapsed_ / blend_.time));
}

CameraState CameraBrain::CurrentPose() const {
    CameraState s;
    s.position = transform().position();
    s.rotation = transform().rotation();
    if (const Camera* cam = GetComponent<Camera>()) {
        s.lens.fieldOfView = cam->fieldOfView;
        s.lens.orthographicSize = cam->orthographicSize;
        s.lens.nearClipPlane = cam->nearClipPlane;
        s.lens.farClipPlane = cam->farClipPlane;
    }
    return s;
}

void CameraBrain::Apply(const CameraState& s) {
    output_ = s;
    transform().SetPosition(s.position);
    transform().SetRotation(s.rotation);
    if (Camera* cam = GetComponent<Camera>()) {
        cam->fieldOfView = s.lens.fieldOfView;
        cam->orthographicSize = s.lens.orthographicSize;
        cam->nearClipPlane = s.lens.nearClipPlane;
        cam->farClipPlane = s.lens.farClipPlane;
    }
}

namespace {
// The point a virtual camera looks at, when it has one.
bool LookPoint(const VirtualCamera& v, Vec3& out) {
    const Transform* target = v.lookAt.Get();
    if (!target) return false;
    out = target->position() + v.lookAtOffset;
    return true;
}
}  // namespace

CameraState CameraBrain::Orbit(const CameraState& from, const Vec3& fromLook, const CameraState& to, const Vec3& toLook,
                               float t) {
    CameraState s = CameraState::Lerp(from, to, t);
    // The point looked at moves over late, so the target the blend leaves stays near the middle
    // while the camera swings round it.
    const Vec3 look = glm::mix(fromLook, toLook, t * t);
    const Vec3 a = from.position - fromLook, b = to.position - toLook;
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-4f || lb < 1e-4f) return s;
    // The direction from the target turns the shorter way round, level with it where the two
    // directions are straight opposite.
    const Vec3 ua = a / la, ub = b / lb;
    Vec3 axis = glm::cross(ua, ub);
    const float angle = std::atan2(glm::length(axis), glm::dot(ua, ub));
    if (glm::length(axis) < 1e-4f) axis = kUp;
    const Vec3 dir = glm::angleAxis(angle * t, glm::normalize(axis)) * ua;
    s.position = look + dir * sl::Lerp(la, lb, t);
    const Vec3 view = look - s.position;
    if (glm::length(view) > 1e-4f) s.rotation = QuatLookRotation(view, kUp);
    return s;
}

void CameraBrain::ManualUpdate() {
    auto& sys = world().System<VirtualCameraSystem>();
    const float dt = ignoreTimeScale ? time().unscaledDeltaTime() : time().deltaTime();
    VirtualCamera* live = sys.Live();
    VirtualCamera* previous = live_.Get();

    if (live != previous) {
        if (live) {
            if (!hadLive_ || live->blend.isCut()) {
                blending_ = false;
                from_.Reset();
            } else {
                // An interrupted blend continues from where the camera is now, so nothing jumps.
                if (blending_ || !previous) {
                    from_.Reset();
                    fromSnapshot_ = CurrentPose();
                } else {
                    from_.Reset(previous);
                }
                fromLooks_ = false;  // a frozen pose has nothing known to keep in view
                blend_ = live->blend;
                blendElapsed_ = 0;
                blending_ = true;
            }
            hadLive_ = true;
        } else {
            blending_ = false;
            from_.Reset();
        }
        live_.Reset(live);
    }
    if (!live) return;

    if (VirtualCamera* f = from_.Get()) f->UpdatePlacement();
    live->UpdatePlacement();
    CameraState target = live->State();
    if (blending_) {
        blendElapsed_ += dt;
        // A blend of n frames ends on its n-th frame, whatever the rounding of the frame times.
        const double raw = blendElapsed_ / blend_.time;
        const float t = raw >= 1.0 - 1e-6 ? 1.0f : Clamp01(static_cast<float>(raw));
        // Keep the last pose of the camera we leave, in case it is destroyed during the blend.
        if (VirtualCamera* f = from_.Get()) fromSnapshot_ = f->State();
        // The point of the camera we leave, also kept in case it is destroyed during the blend.
        if (VirtualCamera* f = from_.Get()) fromLooks_ = LookPoint(*f, fromLook_);
        const CameraState& from = fromSnapshot_;
        Vec3 toLook;
        if (t >= 1.0f) {
            blending_ = false;
            from_.Reset();
        } else if (fromLooks_ && LookPoint(*live, toLook)) {
            target = Orbit(from, fromLook_, target, toLook, blend_.Evaluate(t));
        } else {
            target = CameraState::Lerp(from, target, blend_.Evaluate(t));
        }
    }
    Apply(target);
}

void CameraBrain::OnEnable() { Renderables::Add(world().System<VirtualCameraSystem>().brains, this); }
void CameraBrain::OnDisable() { Renderables::Remove(world().System<VirtualCameraSystem>().brains, this); }

void CameraBrain::Fields(FieldSet& f) { f.Field("ignoreTimeScale", ignoreTimeScale); }

}  // namespace sl
