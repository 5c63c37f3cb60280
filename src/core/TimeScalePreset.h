#pragma once
#include "platform/object/Component.h"

// One kind of slow-motion moment: the time scale to reach and the length of each of its three
// phases (ease in, hold, ease out), in seconds of real time. One scene object holds each kind and
// the combat behaviours reference it.
class TimeScalePreset : public sl::Component {
public:
    float timeScale = 0.2f;
    float duration = 0.5f;

    float TimeScale() const { return timeScale; }
    float Duration() const { return duration; }

    void Fields(sl::FieldSet& f) override;
};
