#pragma once
#include "platform/object/Component.h"

// The finish line: the reward multiplier reached by the thrown enemy. It starts at the scene's
// value and only grows.
class Finish : public sl::Component {
public:
    float triggeredMultiplier = 0;

    float Multiplier() const { return triggeredMultiplier; }

    void Fields(sl::FieldSet& f) override;
};
