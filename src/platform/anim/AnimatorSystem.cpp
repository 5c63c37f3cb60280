#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

void AnimatorSystem::Add(Animator* animator) {
    for (const auto& r : animators_) {
        if (r.Get() == animator) return;
    }
    animators_.emplace_back(animator);
}

// During Run the slot is only emptied, since erasing it would shift later animators under the
// loop's index and could leave the list shorter than n.
void AnimatorSystem::Remove(Animator* animator) {
    for (auto& r : animators_) {
        if (r.Get() == animator) r.Reset();
    }
    if (!running_) animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](const auto& r) { return r.Get() != nullptr; }));
}

void AnimatorSystem::Run(FramePhase, float deltaTime) {
    running_ = true;
    // By index: markers may create animators, which join at the end and wait for the next frame.
    const size_t n = animators_.size();
    const PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].Get();
        if (!a || !a->isActiveAndEnabled()) continue;
        // Characters far down the track need no pose until they come near again.
        a->Advance(deltaTime, !physics || !physics->FarForPoses(a->transform().position().z));
    }
    running_ = false;
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

}  // namespace sl
