#pragma once
#include "platform/loop/WorldSystem.h"

namespace sl {

// Steps every enabled particle system and trail once a frame on game time, after the cameras.
class FxSystem : public WorldSystem {
public:
    explicit FxSystem(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::PostLateUpdate; }
    int Order() const override { return 100; }
    void Run(FramePhase phase, float deltaTime) override;
};

}  // namespace sl
