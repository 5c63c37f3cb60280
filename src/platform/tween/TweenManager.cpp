#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Of(World& world) { return world.System<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<tweening::TweenBase> tween) {
    if (!tween) return;
    (running_ ? added_ : tweens_).push_back(std::move(tween));
}

void TweenManager::Anchor(tweening::TweenBase& tween, Transform& anchor) {
    tween.farAnchor = &anchor;
    tween.farAnchored = true;
    tween.farIdle = false;
    tween.farLook = anchored_++ % kFarLookEvery;  // spread the looks over the passes
}

bool TweenManager::Idles(tweening::TweenBase& t, const PhysicsWorld& physics) {
    if (t.farLook == 0) {
        t.farLook = kFarLookEvery;
        const Transform* anchor = t.farAnchor.Get();
        // Its first step applies it, so it begins from the values of its own time.
        t.farIdle = anchor && t.started && t.loops < 0 && t.Quiet();
        if (t.farIdle) t.farZ = anchor->position().z;
    }
    --t.farLook;
    return t.farIdle && physics.FarForPoses(t.farZ);
}

void TweenManager::Run(FramePhase, float deltaTime) {
    running_ = true;
    const double real = world().time().unscaledDeltaTime();
    const PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
    farIdleCount_ = 0;
    // The list only grows between passes (tweens made meanwhile wait in added_).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        tweening::TweenBase* t = tweens_[i].get();
        if (t->killed || t->inSequence) continue;
        if (t->LinkDead()) {
            t->MarkKilled(false);  // its object is gone: nothing more may run
            continue;
        }
        if (t->playing && !t->complete) {
            const double step = (t->unscaled ? real : static_cast<double>(deltaTime)) * t->speed;
            if (physics && t->farAnchored && Idles(*t, *physics)) {
                // Its time goes on as GoTo would move it (an endless tween has no end).
                t->position = std::max(0.0, t->position + step);
                ++farIdleCount_;
                continue;
            }
            try {
                t->GoTo(t->position + step);
            } catch (const std::exception& e) {
                // A throwing getter or setter would throw every frame.
                Log::Error("Exception in tween of {}: {}", t->Describe(), e.what());
                t->MarkKilled(false);
                continue;
            }
        }
        if (t->complete && t->autoKill) t->MarkKilled(true);
    }
    running_ = false;
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->killed || t->inSequence; }),
        tweens_.end());
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

template <class F>
int TweenManager::ForTarget(const Object* target, F&& f) {
    if (!target) return 0;
    int count = 0;
    // Only the tweens there now: a completion may start a new tween on the same target.
    const size_t sizes[2] = {tweens_.size(), added_.size()};
    for (int pass = 0; pass < 2; ++pass) {
        auto& list = pass == 0 ? tweens_ : added_;
        for (size_t i = 0; i < sizes[pass]; ++i) {
            const auto t = list[i];
            if (t->killed || t->inSequence || t->target != target) continue;
            f(*t);
            ++count;
        }
    }
    return count;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    return ForTarget(target, [complete](tweening::TweenBase& t) { t.Kill(complete); });
}

int TweenManager::PauseTweensOf(const Object* target) {
    return ForTarget(target, [](tweening::TweenBase& t) { t.playing = false; });
}

int TweenManager::PlayTweensOf(const Object* target) {
    return ForTarget(target, [](tweening::TweenBase& t) { t.playing = true; });
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& t : *list) {
            if (t->target == target && t->Active() && !t->inSequence && !(t->complete && t->autoKill)) return true;
        }
    }
    return false;
}

void TweenManager::KillAll(bool complete) {
    const size_t sizes[2] = {tweens_.size(), added_.size()};
    for (int pass = 0; pass < 2; ++pass) {
        auto& list = pass == 0 ? tweens_ : added_;
        for (size_t i = 0; i < sizes[pass]; ++i) {
            const auto t = list[i];
            if (!t->killed && !t->inSequence) t->Kill(complete);
        }
    }
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& t : *list) {
            if (t->Active() && !t->inSequence && !(t->complete && t->autoKill)) ++n;
        }
    }
    return n;
}

}  // namespace sl
