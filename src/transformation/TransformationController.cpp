/*
 * Turns a progress count into titan forms. SetProgressCount clamps and stores the count and raises
 * OnProgressChanged; ProgressUpgrade, subscribed in Start, hands the fraction to the bar and a
 * size step to the model, then asks UpdateTitanForm for a step up on a full bar or down on an
 * empty one. A step goes out through OnTransformation, which the model and the bar each answer.
 * Start must get past CheckTable before anything is subscribed, so with an empty table progress
 * moves nothing.
 */
#include "transformation/TransformationController.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "transformation/TransformationModel.h"
#include "transformation/TransformationProgressBar.h"
#include "transformation/TransformationSettings.h"

SL_REGISTER_COMPONENT(TransformationController);

const Transformation* TransformationController::CurrentTransformation() const {
    return settings ? settings->Find(currentTransformIndex) : nullptr;
}

// Never below 1, so the division in ProgressUpgrade and the clamps to 0..required stay valid even
// for a missing form or a requirement of 0.
int TransformationController::RequiredNow() const {
    const Transformation* form = CurrentTransformation();
    return form ? std::max(1, form->RequiredCollectedNumber) : 1;
}

// Every lookup must find its form: a faulty table is reported once and the limits are pulled
// back into it, so play goes on instead of reading a form that is not there.
bool TransformationController::CheckTable() {
    const int count = settings ? settings->Count() : 0;
    if (count == 0) {
        sl::Log::Error("{}: the form table is missing or empty; transformations are off", DebugName());
        return false;
    }
    for (const auto& [key, form] : settings->Transformations()) {
        if (form.RequiredCollectedNumber < 1) {
            sl::Log::Error("{}: form {} needs {} units to fill the bar; 1 is used", DebugName(), key,
                           form.RequiredCollectedNumber);
        }
    }
    // Each clamp uses the one before as its bound, since std::clamp needs its low end no higher
    // than its high end; the early return on a zero count covers the first. With a table of 3 and
    // limits 1..4 at form 4, max becomes 3, min stays 1 and current becomes 3.
    const int max = std::clamp(maxTransformIndex, 1, count);
    const int min = std::clamp(minTransformIndex, 1, max);
    const int current = std::clamp(currentTransformIndex, min, max);
    if (max != maxTransformIndex || min != minTransformIndex || current != currentTransformIndex) {
        sl::Log::Error("{}: form limits {}..{} (current {}) do not fit a table of {} forms; using {}..{} (current {})",
                       DebugName(), minTransformIndex, maxTransformIndex, currentTransformIndex, count, min, max,
                       current);
        maxTransformIndex = max;
        minTransformIndex = min;
        currentTransformIndex = current;
    }
    // Comes after the form is settled, because RequiredNow reads currentTransformIndex.
    progressCount = std::clamp(progressCount, 0, RequiredNow());
    return true;
}

void TransformationController::Start() {
    if (!CheckTable()) return;
    if (titanModel) titanModel->Init(currentTransformIndex, settings.Get());
    OnProgressChanged.Subscribe(this, &TransformationController::ProgressUpgrade);
    if (titanModel) OnTransformation.Subscribe(titanModel.Get(), &TransformationModel::UpdateTitanModel);
    if (progressBar) OnTransformation.Subscribe(progressBar.Get(), &TransformationProgressBar::UpdateProgressBar);
    subscribed_ = true;
}

void TransformationController::OnDestroy() {
    // Start leaves the flag false when the table check fails, so there is nothing to undo.
    if (!subscribed_) return;
    OnProgressChanged.Unsubscribe(this, &TransformationController::ProgressUpgrade);
    if (titanModel) OnTransformation.Unsubscribe(titanModel.Get(), &TransformationModel::UpdateTitanModel);
    if (progressBar) OnTransformation.Unsubscribe(progressBar.Get(), &TransformationProgressBar::UpdateProgressBar);
    subscribed_ = false;
}

void TransformationController::SetProgressCount(int value) {
    if (!CurrentTransformation()) return;
    const int clamped = std::clamp(value, 0, RequiredNow());
    progressCount = clamped;
    // The flag compares the request with zero, not with the old count: a drop to 3 still reads true.
    const bool increase = value > 0;
    world().trace().Write("progress", {{"count", clamped}, {"increase", increase}});
    OnProgressChanged.Invoke(clamped, increase);
}

void TransformationController::SetTitanModel(TransformationModel* model) { titanModel.Reset(model); }

// The maximum comes first. Nothing is clamped or raised here; the new limits are read at the next
// full or empty bar.
void TransformationController::SetTranformationLimit(int maxTransformationIndex, int minTransformationIndex) {
    maxTransformIndex = maxTransformationIndex;
    minTransformIndex = minTransformationIndex;
}

// The requirement is read once, before the form can change, so the fraction and the full test use
// the same form. With 10 required, a request for 12 arrives as 10: below the maximum form the bar
// gets 1.0, is then reset to 0, and the form goes up.
void TransformationController::ProgressUpgrade(int proggressAmount, bool increase) {
    const int required = RequiredNow();
    if (progressBar) progressBar->SetProgress(static_cast<float>(proggressAmount) / static_cast<float>(required));
    if (titanModel) titanModel->ScaleModel(increase);
    if (proggressAmount == 0) {
        UpdateTitanForm(false);
        return;
    }
    if (proggressAmount < required) return;
    // Full bar. Limits narrowed below the current form (a late limit) count as reached.
    if (currentTransformIndex >= maxTransformIndex) {
        if (progressBar) progressBar->SetFilled();
    } else {
        if (progressBar) progressBar->ResetProgress();
        // Cleared before the form changes, so listeners of OnTransformation already read 0.
        progressCount = 0;  // the surplus is lost; no second progress event
    }
    UpdateTitanForm(true);
}

void TransformationController::UpdateTitanForm(bool upgrade) {
    int next = currentTransformIndex;
    if (upgrade) {
        if (currentTransformIndex >= maxTransformIndex) return;
        next = currentTransformIndex + 1;
    } else {
        if (currentTransformIndex <= minTransformIndex || !canDowngrade) return;
        next = currentTransformIndex - 1;
    }
    const int count = settings ? settings->Count() : 0;
    // Also bounded by the table, because late limits are not checked against it: a maximum of 6 on
    // a table of 4 still stops at 4.
    currentTransformIndex = std::clamp(next, std::max(1, minTransformIndex), std::max(1, count));
    world().trace().Write("transformation", {{"index", currentTransformIndex}});
    OnTransformation.Invoke(currentTransformIndex, settings.Get(), delayToTransformation);
}

void TransformationController::Fields(sl::FieldSet& f) {
    f.Field("settings", settings);
    f.Field("progressBar", progressBar);
    f.Field("titanModel", titanModel);
    f.Field("canDowngrade", canDowngrade);
    f.Field("delayToTransformation", delayToTransformation);
    f.Field("maxTransformIndex", maxTransformIndex);
    f.Field("minTransformIndex", minTransformIndex);
    f.Field("currentTransformIndex", currentTransformIndex);
    f.Field("progressCount", progressCount);
}
