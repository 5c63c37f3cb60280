#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/routine/Routine.h"

namespace sl {
class FKOffsetSolver;
}

// Leans the upper body into the steering by driving the first rotation offset (its z angle) of
// the current model's FK offset solver.
class FKOffsetHandler : public sl::Component {
public:
    sl::Ref<sl::FKOffsetSolver> currentFKOffset;
    bool offsetAvailable = true;
    float maxOffsetValue = 30;    // degrees
    float minOffsetValue = -30;   // degrees
    float offsetTime = 0.2f;      // seconds
    float angleOffsetScale = 10;  // degrees per unit of steering input
    float returnSpeed = 10;       // per second, while not steering

    // Once per frame with the unclamped horizontal steering input; nothing while offsets are off.
    void Offset(float inputValue);
    // Stops every routine of the handler and brings the lean back to upright in 0.5 s.
    void OffsetToOrigin();
    void SetFKOffset(sl::FKOffsetSolver* solver);
    sl::FKOffsetSolver* CurrentFKOffset() const { return currentFKOffset.Get(); }

    bool OffsetAvailable() const { return offsetAvailable; }
    void SetOffsetAvailable(bool available) { offsetAvailable = available; }

    // The driven offset (Euler degrees); zero without a solver.
    sl::Vec3 CurrentOffset() const;

    void Fields(sl::FieldSet& f) override;

private:
    static constexpr float kReturnTime = 0.5f;

    sl::Routine LeanStep(float value);
    sl::Routine ReturnToOrigin();
    void Apply(const sl::Vec3& offset);

    sl::RoutineHandle offsetRoutine;
};
