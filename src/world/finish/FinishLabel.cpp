/*
 * Keeps canvas labels over points in the world. An enabled label lists itself in its world's
 * FinishLabelPlacement system, which calls Place on the listed labels in PostLateUpdate. Place
 * projects the target through the main camera, turns the result into the parent rect's space, and
 * sets the anchored position and scale there.
 */
#include "world/finish/FinishLabel.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

SL_REGISTER_COMPONENT(FinishLabel);

void FinishLabel::Fields(sl::FieldSet& f) {
    f.Field("target", target);
    f.Field("limit", limit);
    f.Field("referenceDistance", referenceDistance);
    f.Field("minScale", minScale);
    f.Field("maxDistance", maxDistance);
}

void FinishLabel::OnEnable() { sl::Renderables::Add(world().System<FinishLabelPlacement>().labels, this); }

void FinishLabel::OnDisable() { sl::Renderables::Remove(world().System<FinishLabelPlacement>().labels, this); }

void FinishLabel::Place() {
    auto* rect = gameObject().GetComponent<sl::RectTransform>();
    sl::Camera* camera = sl::Camera::Main(world());
    sl::Transform* point = target.Get();
    if (!rect || !camera || !point) return;
    sl::Canvas* canvas = rect->canvas();
    sl::Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<sl::RectTransform>() : nullptr;
    if (!canvas || !parentRect) return;
    const sl::Vec3 screen = camera->WorldToScreenPoint(point->position());
    sl::Vec2 canvasPoint = canvas->ScreenToCanvas({screen.x, screen.y});
    // The 0.01 margin keeps a point on the limit's own plane visible: with the limit at z 50,
    // 50.005 still shows and 50.02 does not.
    const bool beyond = limit && point->position().z > limit->position().z + 0.01f;
    // Behind the camera the projection mirrors; past the limit wall the floor cannot be reached.
    if (screen.z <= camera->nearClipPlane || screen.z > maxDistance || beyond) canvasPoint = {-10000.0f, -10000.0f};
    const sl::RectLayout parentLayout = parentRect->Layout();
    sl::Vec2 local;
    if (!parentLayout.CanvasToLocal(canvasPoint, local)) return;
    const sl::Vec2 pmin = parentLayout.rect.min(), psize = parentLayout.rect.size();
    const sl::Vec2 aMin = pmin + rect->anchorMin * psize;
    const sl::Vec2 aMax = pmin + rect->anchorMax * psize;
    // An anchored position counts from the pivot's place between the anchors, so that place is
    // taken off the parent's local point.
    rect->SetAnchoredPosition(local - (aMin + (aMax - aMin) * rect->pivot));
    const float depth = std::max(screen.z, 0.01f);
    // With the defaults a depth of 24 gives 12 / 24 = 0.5, and anything nearer than 12 stays at 1.
    transform().SetLocalScale(sl::Vec3(std::clamp(referenceDistance / depth, minScale, 1.0f)));
}

void FinishLabelPlacement::Run(sl::FramePhase, float) {
    // A change to labels during the loop would break its iterators, so it walks a copy; the find
    // drops a label removed meanwhile before its pointer is used.
    const auto snapshot = labels;
    for (FinishLabel* label : snapshot) {
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) continue;
        if (label->isActiveAndEnabled()) world().Guard(label, "Place", [label] { label->Place(); });
    }
}
