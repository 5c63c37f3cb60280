#pragma once
#include <vector>

#include "platform/object/Object.h"
#include "platform/routine/Routine.h"
#include "world/InteractableBehavior.h"

namespace sl {
class Rigidbody;
}
class DebrisRest;

// A brick wall across the track: any form bursts it into its bricks, with a short slow motion.
// Kills a running villager.
class DestructableWall : public InteractableBehavior {
public:
    static constexpr float kSlowDelay = 0.1f;  // seconds of game time before the slow motion
    static constexpr float kSlowScale = 0.6f;
    static constexpr float kSlowDuration = 0.2f;  // seconds of game time at kSlowScale
    static constexpr float kScatter = 0.5f;       // largest extra push of a brick, each axis

    std::vector<sl::Ref<sl::Rigidbody>> bricks;  // empty: every body below the wall
    sl::Ref<DebrisRest> debris;                  // puts the bricks to rest; may be unset

    using InteractableBehavior::Interact;
    void Interact(PlayerController* player) override;
    void Interact(Villager* human) override;
    // Every brick turns dynamic and gets one push along the track and up, plus a little scatter
    // and spin away from where the wall was hit (without it the wall slides off as one block).
    void DetachBricks(const sl::Vec3& hitPoint);
    void DetachBricks();
    bool SlowMotionRunning() const { return slowing_; }

    void Awake() override;
    void OnDisable() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine SlowMotion();
    void RestoreTimeScale();
    bool slowing_ = false;
    float foundScale_ = 1;
};
