#pragma once
#include <vector>

#include "platform/loop/WorldSystem.h"

namespace sl {

class VirtualCamera;
class CameraBrain;

// Knows the active virtual cameras and drives every brain once a frame, after LateUpdate.
class VirtualCameraSystem : public WorldSystem {
public:
    explicit VirtualCameraSystem(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::PostLateUpdate; }
    void Run(FramePhase phase, float deltaTime) override;

    // Highest priority, then the most recent activation.
    VirtualCamera* Live() const;
    long long NextStamp() { return ++stamp_; }

    std::vector<VirtualCamera*> virtualCameras;  // active and enabled
    std::vector<CameraBrain*> brains;            // enabled

private:
    long long stamp_ = 0;
};

}  // namespace sl
