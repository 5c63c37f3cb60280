/*
 * Computes where a virtual camera stands, what it asks of the real camera, and how blends are
 * weighted. UpdatePlacement writes the transform from the follow and look-at targets; State then
 * reads that transform and adds the lens and any enabled noise, leaving the transform itself
 * unshaken. The live camera is chosen by the world's VirtualCameraSystem, using the list and
 * activation stamps that OnEnable, OnDisable and Prioritize maintain.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCameraSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(VirtualCamera);

// At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and EaseInOut 0.15625. Cut is 1 even at t = 0,
// and Custom without a curve falls back to linear.
float CameraBlend::Evaluate(float t) const {
    t = Clamp01(t);
    switch (style) {
        case CameraBlendStyle::Cut: return 1.0f;
        case CameraBlendStyle::Linear: return t;
        case CameraBlendStyle::EaseIn: return t * t;
        case CameraBlendStyle::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
        case CameraBlendStyle::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case CameraBlendStyle::Custom: return customCurve.empty() ? t : customCurve.Evaluate(t);
    }
    // Reached when style holds a number outside the enum, which Enum accepts from a file; the
    // blend is then linear.
    return t;
}

void CameraBlend::Fields(FieldSet& f) {
    f.Enum("style", style,
           {{"Cut", CameraBlendStyle::Cut},
            {"EaseInOut", CameraBlendStyle::EaseInOut},
            {"Linear", CameraBlendStyle::Linear},
            {"EaseIn", CameraBlendStyle::EaseIn},
            {"EaseOut", CameraBlendStyle::EaseOut},
            {"Custom", CameraBlendStyle::Custom}});
    f.Field("time", time);
    f.Field("customCurve", customCurve);
}

void LensSettings::Fields(FieldSet& f) {
    f.Field("fieldOfView", fieldOfView);
    f.Field("orthographicSize", orthographicSize);
    f.Field("nearClipPlane", nearClipPlane);
    f.Field("farClipPlane", farClipPlane);
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState s;
    s.position = glm::mix(a.position, b.position, t);
    s.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    s.lens.fieldOfView = sl::Lerp(a.lens.fieldOfView, b.lens.fieldOfView, t);
    s.lens.orthographicSize = sl::Lerp(a.lens.orthographicSize, b.lens.orthographicSize, t);
    s.lens.nearClipPlane = sl::Lerp(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    s.lens.farClipPlane = sl::Lerp(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return s;
}

VirtualCamera* VirtualCamera::Live(World& world) { return world.System<VirtualCameraSystem>().Live(); }

bool VirtualCamera::isLive() const { return Live(world()) == this; }

// A fresh stamp beats the older ones within the same priority. A disabled camera is left alone, as
// OnEnable stamps it anyway.
void VirtualCamera::Prioritize() {
    if (isActiveAndEnabled()) activationStamp_ = world().System<VirtualCameraSystem>().NextStamp();
}

void VirtualCamera::UpdatePlacement() {
    Transform& t = transform();
    // Follow comes before look-at, because the viewing direction is measured from the position set
    // here.
    if (Transform* target = follow.Get()) {
        const Vec3 offset = offsetSpace == FollowOffsetSpace::Target ? target->rotation() * followOffset : followOffset;
        t.SetPosition(target->position() + offset);
    }
    if (Transform* target = lookAt.Get()) {
        const Vec3 dir = target->position() + lookAtOffset - t.position();
        // With the target practically at the camera there is no direction to face, so the previous
        // rotation stays.
        if (glm::length(dir) > 1e-5f) t.SetRotation(QuatLookRotation(dir, kUp));
    }
}

CameraState VirtualCamera::State() const {
    CameraState s;
    s.position = transform().position();
    s.rotation = transform().rotation();
    s.lens = lens;
    if (CameraNoise* n = noise(); n && n->enabled()) {
        Vec3 positionNoise, rotationNoise;
        n->Sample(positionNoise, rotationNoise);
        // Shake is felt in the camera's own axes.
        s.position += s.rotation * positionNoise;
        // Multiplying on the right turns about the camera's own axes. This comes after the
        // position offset, which must use the unshaken rotation.
        s.rotation = glm::normalize(s.rotation * QuatFromEuler(rotationNoise));
    }
    return s;
}

CameraNoise* VirtualCamera::noise() const { return GetComponent<CameraNoise>(); }

void VirtualCamera::OnEnable() {
    auto& sys = world().System<VirtualCameraSystem>();
    activationStamp_ = sys.NextStamp();
    Renderables::Add(sys.virtualCameras, this);
}

void VirtualCamera::OnDisable() { Renderables::Remove(world().System<VirtualCameraSystem>().virtualCameras, this); }

void VirtualCamera::Fields(FieldSet& f) {
    f.Field("priority", priority);
    f.Field("follow", follow);
    f.Field("followOffset", followOffset);
    f.Enum("offsetSpace", offsetSpace, {{"World", FollowOffsetSpace::World}, {"Target", FollowOffsetSpace::Target}});
    f.Field("lookAt", lookAt);
    f.Field("lookAtOffset", lookAtOffset);
    f.Field("lens", lens);
    f.Field("blend", blend);
}

}  // namespace sl
