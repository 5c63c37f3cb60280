#pragma once
#include <memory>
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"

namespace sl {

class Object;
class PhysicsWorld;
class Transform;
class World;

// Advances every running tween of one world once per frame, after the routines.
class TweenManager : public WorldSystem {
public:
    explicit TweenManager(World& world) : WorldSystem(world) {}
    ~TweenManager() override;

    static TweenManager& Of(World& world);

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Tweens; }
    void Run(FramePhase phase, float deltaTime) override;

    void Add(std::shared_ptr<tweening::TweenBase> tween);
    // See Tween::IdleWhenFar.
    void Anchor(tweening::TweenBase& tween, Transform& anchor);
    // A tween sitting out far away catches up its time and is applied (before a handle acts on it).
    void Wake(tweening::TweenBase& tween);
    // Tweens sitting out the passes because their anchors are far.
    size_t parkedCount() const { return parked_.size(); }

    // Top-level tweens (and sequences) whose target is this object; nested tweens follow their sequence.
    int KillTweensOf(const Object* target, bool complete = false);
    int PauseTweensOf(const Object* target);
    int PlayTweensOf(const Object* target);
    bool IsTweening(const Object* target) const;
    void KillAll(bool complete = false);
    // Tweens that are alive (waiting, playing or paused).
    size_t activeCount() const;

    // Ease of tweens that do not set one (sequences default to Linear).
    Ease defaultEase = Ease::OutQuad;

private:
    // Far anchors are looked at again every this many passes (they seldom move); the comparison
    // with the near stretch is made every pass, over a compact list.
    static constexpr uint32_t kFarLookEvery = 16;
    struct Parked {
        tweening::TweenBase* tween;
        float z;
    };
    struct Steps {
        double scaled, real;
    };
    bool Idles(tweening::TweenBase& t, const PhysicsWorld& physics);
    double StepOf(const tweening::TweenBase& t, size_t pass) const;
    void CatchUp(tweening::TweenBase& t, size_t upTo);
    void Apply(tweening::TweenBase& t);
    std::shared_ptr<tweening::TweenBase> Unpark(size_t slot);
    void WakeAll();
    // Parked tweens whose anchors have come near go back into the list, in their order.
    void Rejoin(const PhysicsWorld* physics);

    template <class F>
    int ForTarget(const Object* target, F&& f);

    std::vector<std::shared_ptr<tweening::TweenBase>> tweens_;  // by order
    std::vector<std::shared_ptr<tweening::TweenBase>> added_;   // created while running
    bool running_ = false;
    uint64_t nextOrder_ = 0;
    uint32_t anchored_ = 0;
    // Far idle tweens sit out here, with the steps of the passes since the oldest of them left.
    std::vector<Parked> parked_;
    std::vector<std::shared_ptr<tweening::TweenBase>> parkedOwners_;  // beside parked_
    std::vector<Steps> steps_;
    size_t stepsBase_ = 0;  // the pass of steps_[0]
    size_t passes_ = 0;
    size_t pass_ = 0;  // the pass running, or the last one
    uint64_t cursorOrder_ = 0;
    size_t lookCursor_ = 0;
    std::vector<std::shared_ptr<tweening::TweenBase>> parking_, woken_, rejoining_, merged_;
};

}  // namespace sl
