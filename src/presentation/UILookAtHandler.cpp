/*
 * Points the object at its target after each frame's updates, then removes the turn about y so
 * that only the other angles remain.
 */
#include "presentation/UILookAtHandler.h"

#include "platform/camera/Camera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

SL_REGISTER_COMPONENT(UILookAtHandler);

void UILookAtHandler::Fields(sl::FieldSet& f) { f.Field("target", target); }

void UILookAtHandler::Start() {
    // A main camera replaces whatever target held before; without one, that earlier target stays.
    if (sl::Camera* camera = sl::Camera::Main(world())) target.Reset(&camera->transform());
}

void UILookAtHandler::LateUpdate() {
    sl::Transform* t = target.Get();
    if (!t) return;
    transform().LookAt(t->position());
    sl::Vec3 e = transform().eulerAngles();
    e.y = 0;
    transform().SetEulerAngles(e);
}
