#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

// A constant spin about the object's own axes, on game time (it slows with slow motion).
class ObjectRotateHelper : public sl::Component {
public:
    sl::Vec3 rotateDirection{0, 1, 0};
    float rotationSpeed = 10;  // degrees per second

    void Fields(sl::FieldSet& f) override;
    void Update() override;
};
