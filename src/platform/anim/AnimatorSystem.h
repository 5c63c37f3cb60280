#pragma once
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Object.h"

namespace sl {

class Animator;

// Advances every animator of the world once per frame on game time, after the tweens.
class AnimatorSystem : public WorldSystem {
public:
    explicit AnimatorSystem(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Animation; }
    void Run(FramePhase phase, float deltaTime) override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const;

private:
    std::vector<Ref<Animator>> animators_;
    bool running_ = false;
};

}  // namespace sl
