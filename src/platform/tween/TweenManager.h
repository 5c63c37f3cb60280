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
    // Tweens idle now because their anchors are far.
    size_t farIdleCount() const { return farIdleCount_; }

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
    // with the near stretch is made every pass.
    static constexpr uint32_t kFarLookEvery = 16;
    bool Idles(tweening::TweenBase& t, const PhysicsWorld& physics);

    template <class F>
    int ForTarget(const Object* target, F&& f);

    std::vector<std::shared_ptr<tweening::TweenBase>> tweens_;
    std::vector<std::shared_ptr<tweening::TweenBase>> added_;  // created while running
    bool running_ = false;
    uint32_t anchored_ = 0;
    size_t farIdleCount_ = 0;
};

}  // namespace sl
