#pragma once
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Component.h"

// A screen-canvas label pinned over a point of the finish (a segment's multiplier, the limit
// wall's value): placed where the point shows on screen after the camera has moved, shrunk with
// distance like the floor it names, and hidden behind the camera.
class FinishLabel : public sl::Component {
public:
    sl::Ref<sl::Transform> target;
    sl::Ref<sl::Transform> limit;  // set: the label is not shown for a point beyond it (past the limit wall)
    float referenceDistance = 12;  // camera distance at which the label has its own size
    float minScale = 0.25f;
    float maxDistance = 28;  // farther off the label is not shown: far rows of labels only clutter

    void OnEnable() override;
    void OnDisable() override;
    void Fields(sl::FieldSet& f) override;

    void Place();
};

class FinishLabelPlacement : public sl::WorldSystem {
public:
    explicit FinishLabelPlacement(sl::World& world) : WorldSystem(world) {}
    bool RunsIn(sl::FramePhase phase) const override { return phase == sl::FramePhase::PostLateUpdate; }
    void Run(sl::FramePhase phase, float deltaTime) override;
    int Order() const override { return 101; }

    std::vector<FinishLabel*> labels;
};
