/*
 * Drives a progress bar that lives in the world but is drawn on the canvas. Enabled bars register
 * in the list of ProgressBarPlacement; LateUpdate settles the bar's world position, and the
 * placement pass then projects that point to the canvas. Fill changes go through one routine at a
 * time, while a change of form rescales the content and renames the header.
 */
#include "transformation/TransformationProgressBar.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "transformation/TransformationSettings.h"

SL_REGISTER_COMPONENT(TransformationProgressBar);

namespace {
constexpr float kFormGrowth = 1.2f;
}

void TransformationProgressBar::Start() {
    if (content) {
        // Taken from the scene before any growth; it is the floor for shrinking in
        // UpdateProgressBar.
        startScale = content->localScale();
        content->gameObject().SetActive(false);
    }
}

void TransformationProgressBar::OnEnable() { sl::Renderables::Add(world().System<ProgressBarPlacement>().bars, this); }

void TransformationProgressBar::OnDisable() {
    sl::Renderables::Remove(world().System<ProgressBarPlacement>().bars, this);
}

void TransformationProgressBar::LateUpdate() {
    // Level over the titan whatever way the player turns, at the followed height.
    transform().SetRotation(sl::Quat(1, 0, 0, 0));
    // Only the height is copied; x and z stay those of this object.
    if (followObject) {
        sl::Vec3 p = transform().position();
        p.y = followObject->position().y;
        transform().SetPosition(p);
    }
}

void TransformationProgressBar::PlaceOnCanvas() {
    if (!content) return;
    auto* rect = content->gameObject().GetComponent<sl::RectTransform>();
    sl::Camera* camera = sl::Camera::Main(world());
    if (!rect || !camera || !content->gameObject().activeInHierarchy()) return;
    sl::Canvas* canvas = rect->canvas();
    sl::Transform* parent = content->parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<sl::RectTransform>() : nullptr;
    if (!canvas || !parentRect) return;

    const sl::Vec3 screen = camera->WorldToScreenPoint(transform().position());
    sl::Vec2 canvasPoint = canvas->ScreenToCanvas({screen.x, screen.y});
    // Behind the camera the projection mirrors: keep the bar off the screen instead.
    if (screen.z <= camera->nearClipPlane) canvasPoint = {-10000.0f, -10000.0f};

    const sl::RectLayout parentLayout = parentRect->Layout();
    sl::Vec2 local;
    // When the point cannot be mapped into the parent, the bar keeps its last position.
    if (!parentLayout.CanvasToLocal(canvasPoint, local)) return;
    const sl::Vec2 pmin = parentLayout.rect.min(), psize = parentLayout.rect.size();
    // An anchored position is measured from the anchors, not from the parent's origin. With a
    // parent from -540 to 540 and both anchors at 0, a local x of 100 becomes 100 - (-540) = 640;
    // with both at 0.5 it stays 100. If the anchors differ, the pivot picks the reference point
    // between them.
    const sl::Vec2 aMin = pmin + rect->anchorMin * psize;
    const sl::Vec2 aMax = pmin + rect->anchorMax * psize;
    rect->SetAnchoredPosition(local - (aMin + (aMax - aMin) * rect->pivot));
}

void ProgressBarPlacement::Run(sl::FramePhase, float) {
    // Iterating a copy keeps the loop valid if a placement enables or disables bars. The lookup in
    // the live list comes before the pointer is used, so a bar removed meanwhile is skipped.
    const auto snapshot = bars;
    for (TransformationProgressBar* bar : snapshot) {
        if (std::find(bars.begin(), bars.end(), bar) == bars.end()) continue;
        if (bar->isActiveAndEnabled()) world().Guard(bar, "PlaceOnCanvas", [bar] { bar->PlaceOnCanvas(); });
    }
}

float TransformationProgressBar::fillAmount() const { return progressBar ? progressBar->fillAmount : 0.0f; }

bool TransformationProgressBar::shown() const { return content && content->gameObject().activeSelf(); }

void TransformationProgressBar::SetFill(float amount) {
    if (progressBar) progressBar->SetFillAmount(amount);
}

void TransformationProgressBar::StopFill() {
    if (fillingRoutine) StopRoutine(fillingRoutine);
    fillingRoutine.Clear();
}

void TransformationProgressBar::SetProgress(float progressValue) {
    StopFill();
    // With no fill time the routine's loop would not run even once and the value would never be
    // set.
    if (timeToFill <= 0) {
        SetFill(progressValue);
        return;
    }
    fillingRoutine = StartRoutine(FillRoutine(progressValue));
    if (!fillingRoutine) SetFill(progressValue);  // an inactive bar cannot animate: show the value
}

sl::Routine TransformationProgressBar::FillRoutine(float target) {
    const float start = fillAmount();
    float t = 0;
    while (t < timeToFill) {
        // Capping t makes the last step land exactly on k = 1. With timeToFill 0.5 and frames of
        // 0.2 s, k runs 0.4, 0.8, 1, so a straight fill from 0.2 to 0.6 shows 0.36, 0.52, 0.6.
        t = std::min(t + time().deltaTime(), timeToFill);
        const float k = t / timeToFill;
        SetFill(start + (target - start) * (fillCurve.empty() ? k : fillCurve.Evaluate(k)));
        co_await sl::NextFrame();
    }
    fillingRoutine.Clear();
}

void TransformationProgressBar::ResetProgress() {
    // Stopped first, or a running fill would overwrite the zero on its next frame.
    StopFill();
    SetFill(0);
}

void TransformationProgressBar::SetFilled() {
    StopFill();
    SetFill(1);
}

void TransformationProgressBar::UpdateProgressBar(int index, TransformationSettings* settings,
                                                  float delayToTransformation) {
    if (content) {
        const bool growing = currentTitanIndex < index;
        const sl::Vec3 now = content->localScale();
        // Starts from the scale shown now, so a change during a running tween builds on the
        // partial size. An unchanged index counts as shrinking. From 1.0, going up a form gives
        // 1.2 and raises the floor to 1.2; going back computes 1.0, which is under the floor, so
        // the bar stays at 1.2.
        sl::Vec3 target = growing ? now * kFormGrowth : now / kFormGrowth;
        if (target.x < startScale.x) target = startScale;
        sl::Tween::KillTweensOf(*content);
        sl::Tween::Scale(*content, target, delayToTransformation);
        // The floor follows every change, so a later shrink never goes below the last size reached.
        startScale = target;
    }
    const Transformation* form = settings ? settings->Find(index) : nullptr;
    // A form absent from the table leaves the previous name standing.
    if (titanHeader && form) titanHeader->SetText(form->Name);
    // Updated last, because the growth test above needs the old index.
    currentTitanIndex = index;
}

void TransformationProgressBar::Show() {
    if (content) content->gameObject().SetActive(true);
}

void TransformationProgressBar::Hide() {
    // Only the content is switched off; this component stays registered, and PlaceOnCanvas skips
    // it until Show.
    if (content) content->gameObject().SetActive(false);
}

void TransformationProgressBar::Fields(sl::FieldSet& f) {
    f.Field("content", content);
    f.Field("progressBar", progressBar);
    f.Field("titanHeader", titanHeader);
    f.Field("followObject", followObject);
    f.Field("timeToFill", timeToFill);
    f.Field("fillCurve", fillCurve);
    f.Field("currentTitanIndex", currentTitanIndex);
    f.Field("startScale", startScale);
}
