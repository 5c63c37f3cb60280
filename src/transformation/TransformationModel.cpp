/*
 * Switches between the form models and tweens the size of the graphics root. Init sets the
 * starting form and its size range and must come before the first change, since UpdateTitanModel
 * compares the new index with currentTitanIndex. ScaleModel makes the small steps between
 * startGfxScale and maxGfxScale, which move on with each change of form.
 */
#include "transformation/TransformationModel.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "transformation/TransformationSettings.h"

SL_REGISTER_COMPONENT(TransformationModel);

void TransformationModel::Init(int index, TransformationSettings* settings) {
    currentTitanIndex = index;
    const Transformation* form = settings ? settings->Find(index) : nullptr;
    if (form) startGfxScale = form->startScale;
    maxGfxScale = startGfxScale + maxScaleForForm;
    SetTitanForm(index, settings);
}

// Only models listed in titansModels are hidden, so each form's model must be in that list or it
// stays active after the next change. A form without a model leaves currentTitanModel empty.
void TransformationModel::SetTitanForm(int index, TransformationSettings* settings) {
    HideAllModels();
    const Transformation* form = settings ? settings->Find(index) : nullptr;
    if (!form || !form->TitanModel) {
        currentTitanModel.Reset();
        return;
    }
    form->TitanModel->SetActive(true);
    currentTitanModel = form->TitanModel;
}

void TransformationModel::HideAllModels() {
    for (const auto& model : titansModels) {
        if (model) model->SetActive(false);
    }
}

void TransformationModel::ScaleModel(bool increase) {
    if (!gfx) return;
    const float step = increase ? scaleStep : -scaleStep;
    const sl::Vec3 target = gfx->localScale() + sl::Vec3(step);
    // Skipped whole rather than clamped, so the size range is never overshot by a partial step.
    if (!(target.x > startGfxScale.x && target.x < maxGfxScale.x)) return;
    if (stepTween_) stepTween_.Kill();
    stepTween_ = sl::Tween::Scale(*gfx, target, scaleTime).SetLink(*this);
    if (!scaleCurve.empty()) stepTween_.SetEase(scaleCurve);
}

void TransformationModel::UpdateTitanModel(int index, TransformationSettings* settings, float delay) {
    const Transformation* entered = settings ? settings->Find(index) : nullptr;
    if (!entered) {
        sl::Log::Error("{}: form {} is not in the form table", DebugName(), index);
        return;
    }
    if (gfx) {
        sl::Vec3 target;
        if (currentTitanIndex < index) {
            // startGfxScale still holds the base of the form being left, and small steps already
            // gained are not counted: base 1 and factor 1.5 give 1.5.
            target = entered->Scale * startGfxScale;
        } else {
            // Shrinking back: undo the factor of the form being left, which exists for every drop.
            const Transformation* left = settings->Find(currentTitanIndex);
            const float divisor = left && left->Scale > 0 ? left->Scale : 1.0f;
            target = gfx->localScale() / divisor;
        }
        if (target.x < startGfxScale.x) target = startGfxScale;
        if (stepTween_) stepTween_.Kill();
        if (formTween_) formTween_.Kill();
        sl::Ref<TransformationSettings> table(settings);
        formTween_ = sl::Tween::Scale(*gfx, target, delay).SetLink(*this).OnComplete([this, index, table] {
            SetTitanForm(index, table.Get());
        });
    } else {
        SetTitanForm(index, settings);
    }
    // Updated last, because the target above is worked out from the old index and base size.
    currentTitanIndex = index;
    startGfxScale = entered->startScale;
    maxGfxScale = startGfxScale + maxScaleForForm;
}

void TransformationModel::Fields(sl::FieldSet& f) {
    f.Field("currentTitanModel", currentTitanModel);
    f.Field("titansModels", titansModels);
    f.Field("gfx", gfx);
    f.Field("scaleCurve", scaleCurve);
    f.Field("scaleStep", scaleStep);
    f.Field("scaleTime", scaleTime);
    f.Field("maxScaleForForm", maxScaleForForm);
    f.Field("startGfxScale", startGfxScale);
    f.Field("maxGfxScale", maxGfxScale);
    f.Field("currentTitanIndex", currentTitanIndex);
}
