#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {
class PhysicsWorld;
}

// A constant spin about the object's own axes, on game time (it slows with slow motion). Far down
// the track the spin is only summed, and given to the object in one turn when it comes near.
class ObjectRotateHelper : public sl::Component {
public:
    sl::Vec3 rotateDirection{0, 1, 0};
    float rotationSpeed = 10;  // degrees per second

    void Fields(sl::FieldSet& f) override;
    void Start() override;
    void Update() override;

private:
    static constexpr int kLookEvery = 16;  // frames between looks at where it is (it seldom moves)
    const sl::PhysicsWorld* physics_ = nullptr;
    float z_ = 0;
    int look_ = 0;
    double owed_ = 0;  // degrees summed while far
};
