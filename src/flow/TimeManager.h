#pragma once
#include <vector>

#include "core/SceneSingleton.h"
#include "core/SlowMotion.h"
#include "platform/routine/Routine.h"

class TimeScalePreset;

// Plays slow-motion moments on the global time scale: eases to the preset's scale, holds it and
// eases back to the scale it found, all on real time. Every call is an independent moment.
// A moment started for an owner ends with it: once the owner is destroyed the moment puts back
// the scale it found and stops writing.
class TimeManager : public SceneSingleton<TimeManager>, public SlowMotion {
public:
    static constexpr float kRampTime = 0.2f;  // seconds of real time to reach the target

    // Starts one moment and returns at once; a missing preset does nothing.
    void ScaleTime(const TimeScalePreset* preset, sl::Component* owner = nullptr) override;
    // The same with plain values (code that has no preset object).
    void ScaleTime(float timeScale, float duration, sl::Component* owner = nullptr);
    // Stops every running moment where it stands, without touching the scale: for the game loop,
    // which sets the scale itself when a level is left.
    void EndAll() override;
    // Stops the moments started for this owner, likewise: for an owner that is about to set the
    // scale itself and must not have an earlier moment put back the scale it found.
    void EndMomentsOf(const sl::Component* owner) override;
    int RunningMoments() const;

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine SlowMotion(float target, float duration, sl::Ref<sl::Component> owner, bool owned);
    struct Moment {
        sl::RoutineHandle routine;
        sl::Ref<sl::Component> owner;
    };
    std::vector<Moment> moments_;
};
