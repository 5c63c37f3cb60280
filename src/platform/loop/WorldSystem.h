#pragma once

namespace sl {

class World;

// Points of the frame at which engine services run (in this order within a frame).
enum class FramePhase {
    PointerDispatch,  // after the pointer poll: UI events
    FixedStep,        // after each FixedUpdate pass: physics step and contact callbacks
    Tweens,           // after routines
    Animation,        // after tweens: animators, clip events
    PostLateUpdate,   // after LateUpdate: camera brain
    Render,           // window only
    Count
};

// An engine service that the world runs at fixed points of each frame.
class WorldSystem {
public:
    explicit WorldSystem(World& world) : world_(world) {}
    virtual ~WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;

    // Phases this system runs in; checked once when it is created.
    virtual bool RunsIn(FramePhase phase) const = 0;
    // deltaTime is the game-time step of the phase (the fixed step in FixedStep).
    virtual void Run(FramePhase phase, float deltaTime) = 0;
    // Lower runs first within a phase.
    virtual int Order() const { return 0; }

    World& world() const { return world_; }

private:
    World& world_;
};

}  // namespace sl
