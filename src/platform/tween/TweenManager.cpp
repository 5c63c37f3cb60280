#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <limits>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

using tweening::TweenBase;

namespace {
bool EarlierOrder(const std::shared_ptr<TweenBase>& a, const std::shared_ptr<TweenBase>& b) {
    return a->order < b->order;
}
}  // namespace

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Of(World& world) { return world.System<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<TweenBase> tween) {
    if (!tween) return;
    tween->order = nextOrder_++;
    (running_ ? added_ : tweens_).push_back(std::move(tween));
}

void TweenManager::Anchor(TweenBase& tween, Transform& anchor) {
    tween.farAnchor = &anchor;
    tween.farAnchored = true;
    tween.farEligible = false;
    tween.farLook = 0;
}

bool TweenManager::Idles(TweenBase& t, const PhysicsWorld& physics) {
    if (t.farLook == 0) {
        const Transform* anchor = t.farAnchor.Get();
        // Its first step applies it, so it begins from the values of its own time: until then it
        // is looked at every pass, afterwards now and then (the looks spread over the passes).
        t.farEligible = anchor && t.started && t.loops < 0 && t.Quiet();
        if (t.farEligible) t.farZ = anchor->position().z;
        t.farLook = t.started ? kFarLookEvery - (anchored_++ % 4) : 1;
    }
    --t.farLook;
    return t.farEligible && physics.FarForPoses(t.farZ);
}

double TweenManager::StepOf(const TweenBase& t, size_t pass) const {
    const Steps& s = steps_[pass - stepsBase_];
    return (t.unscaled ? s.real : s.scaled) * t.speed;
}

void TweenManager::CatchUp(TweenBase& t, size_t upTo) {
    // The same sums, one pass after another, as the passes it sat out would have made.
    for (size_t pass = t.parkedFrom; pass < upTo; ++pass) t.position = std::max(0.0, t.position + StepOf(t, pass));
    t.parkedFrom = upTo;
}

void TweenManager::Apply(TweenBase& t) {
    if (t.killed || t.LinkDead()) return;
    try {
        t.GoTo(t.position);
    } catch (const std::exception& e) {
        Log::Error("Exception in tween of {}: {}", t.Describe(), e.what());
        t.MarkKilled(false);
    }
}

std::shared_ptr<TweenBase> TweenManager::Unpark(size_t slot) {
    std::shared_ptr<TweenBase> owner = std::move(parkedOwners_[slot]);
    parked_[slot] = parked_.back();
    parkedOwners_[slot] = std::move(parkedOwners_.back());
    parked_[slot].tween->parkSlot = slot;
    parked_.pop_back();
    parkedOwners_.pop_back();
    owner->inParkedList = false;
    owner->parked = false;
    return owner;
}

void TweenManager::Wake(TweenBase& t) {
    if (!t.parked) return;
    if (!t.inParkedList) {
        // Idle since earlier in this pass: still in the list, only behind with its value.
        t.parked = false;
        Apply(t);
        return;
    }
    std::shared_ptr<TweenBase> owner = Unpark(t.parkSlot);
    if (running_) {
        CatchUp(t, pass_);
        // Its turn in this pass would have moved its time too: it was far, so it would have idled.
        if (t.order < cursorOrder_) {
            t.position = std::max(0.0, t.position + StepOf(t, pass_));
        } else {
            t.owesPass = true;
        }
        Apply(t);
        woken_.push_back(std::move(owner));
        return;
    }
    CatchUp(t, passes_);
    Apply(t);
    tweens_.insert(std::upper_bound(tweens_.begin(), tweens_.end(), owner, EarlierOrder), std::move(owner));
}

void TweenManager::WakeAll() {
    while (!parked_.empty()) Wake(*parked_.back().tween);
}

void TweenManager::Rejoin(const PhysicsWorld* physics) {
    // A share of the anchors is looked at again each pass; the comparison is made for all.
    const size_t looks = std::min(parked_.size(), parked_.size() / kFarLookEvery + 1);
    for (size_t k = 0; k < looks; ++k) {
        if (lookCursor_ >= parked_.size()) lookCursor_ = 0;
        Parked& p = parked_[lookCursor_++];
        const Transform* anchor = p.tween->farAnchor.Get();
        // A dead link or a gone anchor rejoins, so the pass sees to it.
        p.z = anchor && !p.tween->LinkDead() ? anchor->position().z : std::numeric_limits<float>::quiet_NaN();
    }
    size_t w = 0;
    for (size_t i = 0; i < parked_.size(); ++i) {
        if (physics && physics->FarForPoses(parked_[i].z)) {
            if (w != i) {  // the tweens themselves are not touched while they stay
                parked_[w] = parked_[i];
                parked_[w].tween->parkSlot = w;
                parkedOwners_[w] = std::move(parkedOwners_[i]);
            }
            ++w;
        } else {
            TweenBase& t = *parked_[i].tween;
            t.inParkedList = false;
            t.parked = false;
            CatchUp(t, pass_);
            rejoining_.push_back(std::move(parkedOwners_[i]));
        }
    }
    parked_.resize(w);
    parkedOwners_.resize(w);
    if (rejoining_.empty()) return;
    std::sort(rejoining_.begin(), rejoining_.end(), EarlierOrder);
    merged_.clear();
    merged_.reserve(tweens_.size() + rejoining_.size());
    std::merge(std::make_move_iterator(tweens_.begin()), std::make_move_iterator(tweens_.end()),
               std::make_move_iterator(rejoining_.begin()), std::make_move_iterator(rejoining_.end()),
               std::back_inserter(merged_), EarlierOrder);
    tweens_.swap(merged_);
    merged_.clear();
    rejoining_.clear();
}

void TweenManager::Run(FramePhase, float deltaTime) {
    running_ = true;
    const double real = world().time().unscaledDeltaTime();
    const PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
    pass_ = passes_++;
    if (!parked_.empty() || !steps_.empty()) {
        // Every pass while any tween sits out, so the steps run on without a gap.
        if (steps_.empty()) stepsBase_ = pass_;
        steps_.push_back({static_cast<double>(deltaTime), real});
        if (!parked_.empty()) Rejoin(physics);
    }
    // The list only grows between passes (tweens made meanwhile wait in added_).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        TweenBase* t = tweens_[i].get();
        cursorOrder_ = t->order;
        if (t->killed || t->inSequence) continue;
        if (t->LinkDead()) {
            t->MarkKilled(false);  // its object is gone: nothing more may run
            continue;
        }
        if (t->playing && !t->complete) {
            const double step = (t->unscaled ? real : static_cast<double>(deltaTime)) * t->speed;
            if (physics && t->farAnchored && !t->parked && Idles(*t, *physics)) {
                // Its time goes on as GoTo would move it (an endless tween has no end); it sits
                // out the passes until it comes near.
                t->position = std::max(0.0, t->position + step);
                t->parked = true;
                parking_.push_back(tweens_[i]);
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
    cursorOrder_ = std::numeric_limits<uint64_t>::max();
    running_ = false;
    for (auto& owner : parking_) {
        TweenBase& t = *owner;
        if (!t.parked || t.killed) {
            t.parked = false;
            continue;
        }
        t.inParkedList = true;
        t.parkSlot = parked_.size();
        t.parkedFrom = pass_ + 1;
        parked_.push_back({&t, t.farZ});
        parkedOwners_.push_back(std::move(owner));
    }
    parking_.clear();
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const auto& t) { return t->killed || t->inSequence || t->inParkedList; }),
                  tweens_.end());
    for (auto& owner : woken_) {
        TweenBase& t = *owner;
        if (t.owesPass) {
            t.owesPass = false;
            if (!t.killed && t.playing && !t.complete) t.position = std::max(0.0, t.position + StepOf(t, pass_));
        }
        tweens_.insert(std::upper_bound(tweens_.begin(), tweens_.end(), owner, EarlierOrder), std::move(owner));
    }
    woken_.clear();
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
    if (parked_.empty()) {
        steps_.clear();
    } else if (pass_ % 1024 == 0) {
        // Steps older than every parked tween's first missed pass are needed no more.
        size_t oldest = pass_ + 1;
        for (const Parked& p : parked_) oldest = std::min(oldest, p.tween->parkedFrom);
        if (oldest > stepsBase_) {
            steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(oldest - stepsBase_));
            stepsBase_ = oldest;
        }
    }
}

template <class F>
int TweenManager::ForTarget(const Object* target, F&& f) {
    if (!target) return 0;
    for (size_t i = parked_.size(); i-- > 0;) {
        if (parked_[i].tween->target == target) Wake(*parked_[i].tween);
    }
    int count = 0;
    // Only the tweens there now: a completion may start a new tween on the same target.
    const size_t sizes[3] = {tweens_.size(), added_.size(), woken_.size()};
    for (int pass = 0; pass < 3; ++pass) {
        auto& list = pass == 0 ? tweens_ : pass == 1 ? added_ : woken_;
        for (size_t i = 0; i < sizes[pass]; ++i) {
            const auto t = list[i];
            if (t->killed || t->inSequence || t->target != target) continue;
            Wake(*t);
            f(*t);
            ++count;
        }
    }
    return count;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    return ForTarget(target, [complete](TweenBase& t) { t.Kill(complete); });
}

int TweenManager::PauseTweensOf(const Object* target) {
    return ForTarget(target, [](TweenBase& t) { t.playing = false; });
}

int TweenManager::PlayTweensOf(const Object* target) {
    return ForTarget(target, [](TweenBase& t) { t.playing = true; });
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    for (const auto* list : {&tweens_, &added_, &woken_, &parkedOwners_}) {
        for (const auto& t : *list) {
            if (t->target == target && t->Active() && !t->inSequence && !(t->complete && t->autoKill)) return true;
        }
    }
    return false;
}

void TweenManager::KillAll(bool complete) {
    WakeAll();
    const size_t sizes[3] = {tweens_.size(), added_.size(), woken_.size()};
    for (int pass = 0; pass < 3; ++pass) {
        auto& list = pass == 0 ? tweens_ : pass == 1 ? added_ : woken_;
        for (size_t i = 0; i < sizes[pass]; ++i) {
            const auto t = list[i];
            if (!t->killed && !t->inSequence) t->Kill(complete);
        }
    }
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (const auto* list : {&tweens_, &added_, &woken_, &parkedOwners_}) {
        for (const auto& t : *list) {
            if (t->Active() && !t->inSequence && !(t->complete && t->autoKill)) ++n;
        }
    }
    return n;
}

}  // namespace sl
