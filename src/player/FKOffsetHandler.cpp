/*
 * Steers one rotation offset of the FK solver through short routines. Offset() starts a single
 * step of lean or decay per call, while OffsetToOrigin() starts a timed return to zero; both read
 * and write the solver through CurrentOffset() and Apply(), which tolerate a missing solver.
 */
#include "player/FKOffsetHandler.h"

#include <algorithm>

#include "platform/anim/FKOffsetSolver.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(FKOffsetHandler);

void FKOffsetHandler::Fields(sl::FieldSet& f) {
    f.Field("currentFKOffset", currentFKOffset);
    f.Field("offsetAvailable", offsetAvailable);
    f.Field("maxOffsetValue", maxOffsetValue);
    f.Field("minOffsetValue", minOffsetValue);
    f.Field("offsetTime", offsetTime);
    f.Field("angleOffsetScale", angleOffsetScale);
    f.Field("returnSpeed", returnSpeed);
}

sl::Vec3 FKOffsetHandler::CurrentOffset() const {
    const sl::FKOffsetSolver* solver = currentFKOffset.Get();
    return solver ? solver->GetOffset(size_t{0}) : sl::Vec3(0.0f);
}

void FKOffsetHandler::Apply(const sl::Vec3& offset) {
    if (sl::FKOffsetSolver* solver = currentFKOffset.Get()) solver->SetOffset(size_t{0}, offset);
}

void FKOffsetHandler::SetFKOffset(sl::FKOffsetSolver* solver) { currentFKOffset.Reset(solver); }

void FKOffsetHandler::Offset(float inputValue) {
    if (!offsetAvailable) return;
    // The previous step is stopped first, so two calls in one frame do not add up.
    StopRoutine(offsetRoutine);
    offsetRoutine = StartRoutine(LeanStep(inputValue));
}

sl::Routine FKOffsetHandler::LeanStep(float value) {
    if (value == 0) {
        // No steering: the lean decays by a fixed fraction of itself each frame.
        const float fraction = std::min(1.0f, returnSpeed * time().deltaTime());
        Apply(CurrentOffset() * (1.0f - fraction));
        co_return;
    }
    co_await sl::EndOfFrame();
    // With the defaults, an input of 1 over a 0.02 s frame gives a step of 0.1 and so 1 degree.
    const float step = offsetTime > 0 ? std::min(1.0f, time().deltaTime() / offsetTime) : 1.0f;
    sl::Vec3 o = CurrentOffset();
    o.z = std::clamp(o.z + value * angleOffsetScale * step, minOffsetValue, maxOffsetValue);
    Apply(o);
}

void FKOffsetHandler::OffsetToOrigin() {
    StopAllRoutines();
    offsetRoutine = {};
    StartRoutine(ReturnToOrigin());
}

sl::Routine FKOffsetHandler::ReturnToOrigin() {
    const sl::Vec3 start = CurrentOffset();
    float elapsed = 0;
    for (;;) {
        co_await sl::EndOfFrame();
        if (elapsed > kReturnTime) break;
        Apply(start * (1.0f - std::min(1.0f, elapsed / kReturnTime)));
        elapsed += time().deltaTime();
    }
    // The loop can end just short of zero, so the exact value is set here.
    Apply(sl::Vec3(0.0f));
}
