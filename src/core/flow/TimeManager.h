#pragma once
#include "core/SceneSingleton.h"
#include "platform/routine/Routine.h"

class TimeScalePreset;

// Plays slow-motion moments on the global time scale: eases to the preset's scale, holds it and
// eases back to the scale it found, all on real time. Every call is an independent moment.
class TimeManager : public SceneSingleton<TimeManager> {
public:
    static constexpr float kRampTime = 0.2f;  // seconds of real time to reach the target

    // Starts one moment and returns at once; a missing preset does nothing.
    void ScaleTime(const TimeScalePreset* preset);
    // The same with plain values (code that has no preset object).
    void ScaleTime(float timeScale, float duration);

    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine SlowMotion(float target, float duration);
};
