/*
 * Turns a transform and lens fields into view and projection matrices, and uses them to convert
 * between screen pixels and world space. Enabled cameras are kept in a list in the world's
 * Renderables system, and the main camera is picked from that list. The matrices are rebuilt on
 * each call, so a change to the transform or lens shows at once.
 */
#include "platform/camera/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(Camera);

Camera* Camera::Main(World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.System<Renderables>().cameras) {
        // The strict comparison lets the camera earlier in the list win when depths are equal.
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    }
    return best;
}

float Camera::aspect() const {
    const Time& t = time();
    // A screen of zero height gives 1 instead of a division by zero.
    return t.screenHeight() > 0 ? static_cast<float>(t.screenWidth()) / static_cast<float>(t.screenHeight()) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    // World is left-handed (x right, y up, z forward); GL looks down -z, so flip z after the inverse pose.
    const Mat4 pose = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    if (orthographic) {
        const float h = orthographicSize;
        // A size of 5 at aspect 2 shows 20 units across and 10 up.
        const float w = h * aspectRatio;
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

void Camera::ScreenPointToRay(const Vec2& pixel, Vec3& origin, Vec3& direction) const {
    const Time& t = time();
    const float w = static_cast<float>(t.screenWidth()), h = static_cast<float>(t.screenHeight());
    // Maps pixels to -1..1: on a screen 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
    const Vec2 ndc(pixel.x / w * 2 - 1, pixel.y / h * 2 - 1);
    const Mat4 inv = glm::inverse(ProjectionMatrix(w / h) * ViewMatrix());
    // Unprojects the pixel on the near and far planes; the ray starts on the near plane, not at
    // the camera.
    Vec4 a = inv * Vec4(ndc, -1, 1);
    Vec4 b = inv * Vec4(ndc, 1, 1);
    a /= a.w;
    b /= b.w;
    origin = Vec3(a);
    direction = glm::normalize(Vec3(b) - Vec3(a));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
    const Time& t = time();
    const float w = static_cast<float>(t.screenWidth()), h = static_cast<float>(t.screenHeight());
    const Vec4 view = ViewMatrix() * Vec4(p, 1);
    Vec4 clip = ProjectionMatrix(w / h) * view;
    if (clip.w != 0) clip /= clip.w;
    // Negating undoes the z flip of the view, so a point 5 units ahead returns 5 and one behind is
    // negative.
    return {(clip.x + 1) * 0.5f * w, (clip.y + 1) * 0.5f * h, -view.z};
}

void Camera::OnEnable() { Renderables::Add(world().System<Renderables>().cameras, this); }
void Camera::OnDisable() { Renderables::Remove(world().System<Renderables>().cameras, this); }

void Camera::Fields(FieldSet& f) {
    f.Field("orthographic", orthographic);
    f.Field("fieldOfView", fieldOfView);
    f.Field("orthographicSize", orthographicSize);
    f.Field("nearClipPlane", nearClipPlane);
    f.Field("farClipPlane", farClipPlane);
    f.Field("backgroundColor", backgroundColor);
    f.Field("depth", depth);
}

}  // namespace sl
