#pragma once
#include "core/Face.h"

class TimeScalePreset;

// The slow-motion moments as the duels and the screens ask for them. TimeManager implements it.
class SlowMotion : public Face<SlowMotion> {
public:
    static constexpr const char* kHubName = "TimeManager";

    // Starts one moment and returns at once; a missing preset does nothing. A moment started for
    // an owner ends with it.
    virtual void ScaleTime(const TimeScalePreset* preset, sl::Component* owner = nullptr) = 0;
    // Stops every running moment where it stands, without touching the scale.
    virtual void EndAll() = 0;
    // Stops the moments started for this owner, likewise.
    virtual void EndMomentsOf(const sl::Component* owner) = 0;
};
