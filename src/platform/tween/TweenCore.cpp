/*
 * Turns a position in seconds into a pass number and a fraction, eases the fraction, and writes
 * the resulting value or rotation. Control runs from GoTo through ApplyLoop to Apply; the first
 * GoTo past the delay also runs Startup, which fixes the start values. A sequence replaces
 * ApplyLoop and drives its children through their own GoTo, so nested timelines use the same path.
 * User callbacks run in the middle of this work and may kill the tween, so killed is tested again
 * after them.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/device/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/tween/TweenManager.h"

namespace sl::tweening {

TweenBase::TweenBase(TweenManager& m) : ease(m.defaultEase), manager(&m) {}

double TweenBase::FullDuration() const {
    // Infinity lets GoTo clamp an endless tween without a special case. Otherwise the delay counts
    // once and loops of 0 counts as 1: delay 0.5 with 3 passes of 2 gives 6.5.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + LoopDuration() * std::max(1, loops);
}

float TweenBase::Eased(float t) const {
    if (easeCurve) return easeCurve->Evaluate(t);
    return EaseValue(ease, t, easeParam, easePeriod);
}

std::string TweenBase::Describe() const {
    if (Object* o = link.Resolve()) {
        if (auto* c = dynamic_cast<Component*>(o)) return c->DebugName();
        if (auto* t = dynamic_cast<Transform*>(o)) return t->gameObject().Path();
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->Path();
    }
    return "(no target)";
}

// An exception from a callback is logged and stops here, so the tween carries on. Exceptions from
// getters and setters do not pass through here; they leave GoTo for its caller.
void TweenBase::Invoke(const std::function<void()>& f, const char* what) {
    if (!f) return;
    const auto fn = f;  // the callback may replace itself
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("Exception in tween {} of {}: {}", what, Describe(), e.what());
    } catch (...) {
        Log::Error("Exception in tween {} of {}: unknown exception", what, Describe());
    }
}

void TweenBase::GoTo(double p) {
    if (killed) return;
    const double full = FullDuration();
    p = std::clamp(p, 0.0, full);
    position = p;
    // Before its first start a tween only notes its position here. Startup waits for the end of
    // the delay, so the start value is the one found then.
    if (p < delay) {
        if (started) {  // a sequence played back into the delay
            completedLoops = 0;
            complete = false;
            Rewind();
        }
        return;
    }
    if (!started) {
        // Startup comes before OnStart, so a value changed inside OnStart does not alter the start
        // value already read.
        started = true;
        Startup();
        Invoke(onStart, "OnStart");
        if (killed) return;
    }
    const double dur = LoopDuration();
    const int n = loops < 0 ? -1 : std::max(1, loops);
    const double t = p - delay;
    int loopIndex = 0;
    float fraction = 1.0f;
    int done = 0;
    bool finished = false;
    if (dur <= 0) {
        // A pass without length finishes at once, which also avoids dividing by zero below. An
        // endless tween counts one pass and completes.
        loopIndex = n < 0 ? 0 : n - 1;
        done = n < 0 ? 1 : n;
        finished = true;
    } else if (n > 0 && t >= dur * n) {
        // The exact end stays in the last pass at fraction 1 instead of opening another at 0: with
        // 3 passes of 2, t = 6 gives index 2 and 3 passes done.
        loopIndex = n - 1;
        done = n;
        finished = true;
    } else {
        // With passes of 2, t = 5 gives k = 2, fraction 0.5 and 2 passes done. The cap keeps the
        // cast within the range of int on very long runs.
        const double k = std::floor(t / dur);
        loopIndex = static_cast<int>(std::min(k, 1e9));
        fraction = static_cast<float>(std::clamp((t - k * dur) / dur, 0.0, 1.0));
        done = loopIndex;
    }
    const int before = completedLoops;
    completedLoops = done;
    ApplyLoop(loopIndex, fraction);
    if (killed) return;
    Invoke(onUpdate, "OnUpdate");
    // One call for each pass end crossed, so a step from pass 0 into pass 3 makes three calls.
    // Moving backwards makes none.
    for (int k = before; k < done && !killed; ++k) Invoke(onStepComplete, "OnStepComplete");
    if (killed) return;
    if (finished && !complete) {
        // Set before the callback, so a Restart made inside OnComplete can clear it again and is
        // not overwritten. While the flag stands, another GoTo to the end does not repeat
        // OnComplete.
        complete = true;
        Invoke(onComplete, "OnComplete");
    } else if (!finished) {
        complete = false;
    }
}

void TweenBase::ApplyLoop(int loopIndex, float fraction) {
    float f = fraction;
    // Odd passes are mirrored before easing, so the way back retraces the same curve: fraction
    // 0.25 of pass 1 is eased as 0.75.
    if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) f = 1.0f - f;
    Apply(Eased(f), Incremental() ? loopIndex : 0);
}

void TweenBase::ToEnd() {
    if (killed || complete) return;
    if (loops >= 0) {
        GoTo(FullDuration());
        return;
    }
    // An endless tween completes at the end of one pass.
    if (!started) {
        started = true;
        Startup();
        Invoke(onStart, "OnStart");
        if (killed) return;
    }
    // This path leaves position and completedLoops alone and runs neither OnUpdate nor
    // OnStepComplete.
    ApplyLoop(0, 1.0f);
    if (killed) return;
    complete = true;
    Invoke(onComplete, "OnComplete");
}

void TweenBase::MarkKilled(bool notify) {
    if (killed) return;
    // Set first, so a Kill made from inside OnKill returns at once and OnKill runs no more than
    // once.
    killed = true;
    OnKilled();
    if (notify) Invoke(onKill, "OnKill");
}

void TweenBase::Kill(bool andComplete) {
    if (killed) return;
    // With a dead link the end value is not applied.
    if (andComplete && !LinkDead()) ToEnd();
    MarkKilled(true);
}

void TweenBase::Complete() {
    if (killed || LinkDead()) return;
    ToEnd();
    if (autoKill) MarkKilled(true);
}

void TweenBase::Restart() {
    if (killed) return;
    // started stays true, so Startup and OnStart do not run again and the first start values are
    // reused. The delay is waited out once more, since position returns to 0.
    if (started) Rewind();
    position = 0;
    completedLoops = 0;
    complete = false;
    playing = true;
}

// --- rotation ------------------------------------------------------------------------

RotationTweener::RotationTweener(TweenManager& m, Ref<Transform> t, bool local, const Vec3& euler, RotateMode mode,
                                 float dur)
    : TweenBase(m), transform_(std::move(t)), local_(local), euler_(euler), mode_(mode), duration(dur > 0 ? dur : 0) {}

Quat RotationTweener::Get() const {
    Transform* t = transform_.Get();
    // With the transform gone this reads as no rotation and Set does nothing, so the tween keeps
    // its timing without touching an object.
    if (!t) return Quat(1, 0, 0, 0);
    return local_ ? t->localRotation() : t->rotation();
}

void RotationTweener::Set(const Quat& q) const {
    Transform* t = transform_.Get();
    if (!t) return;
    if (local_) {
        t->SetLocalRotation(q);
    } else {
        t->SetRotation(q);
    }
}

void RotationTweener::Startup() {
    // MakeFrom has already fixed both ends; reading the current rotation now would replace them.
    if (fromResolved_) return;
    const Quat current = Get();
    switch (mode_) {
        case RotateMode::Fast:
            if (!relative) {
                startQ_ = current;
                endQ_ = QuatFromEuler(euler_);
                eulerSpace_ = false;
                break;
            }
            [[fallthrough]];  // a relative turn goes through the angles, whole turns included
        case RotateMode::FastBeyond360:
            startE_ = EulerFromQuat(current);
            // Kept as plain angles, so a turn is not shortened: a relative 30 from a start of 10
            // ends at 40 and passes 25 halfway.
            endE_ = relative ? startE_ + euler_ : euler_;
            eulerSpace_ = true;
            break;
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd: startQ_ = current; break;
    }
}

void RotationTweener::MakeFrom(bool asRelative) {
    if (started || fromResolved_) return;
    fromResolved_ = true;
    // Must be read before the Apply at the end of this method overwrites the rotation.
    const Quat current = Get();
    switch (mode_) {
        case RotateMode::Fast:
            if (!asRelative) {
                startQ_ = QuatFromEuler(euler_);
                endQ_ = current;
                eulerSpace_ = false;
                break;
            }
            [[fallthrough]];
        case RotateMode::FastBeyond360:
            endE_ = EulerFromQuat(current);
            startE_ = asRelative ? endE_ + euler_ : euler_;
            eulerSpace_ = true;
            break;
        // Takes the turn off the current rotation in advance, on the same side where Apply
        // multiplies it on, so factor 1 lands exactly on the current rotation.
        case RotateMode::WorldAxisAdd: startQ_ = glm::inverse(QuatFromEuler(euler_)) * current; break;
        case RotateMode::LocalAxisAdd: startQ_ = current * glm::inverse(QuatFromEuler(euler_)); break;
    }
    Apply(0.0f, 0);
}

void RotationTweener::Apply(float eased, int loopIndex) {
    // loopIndex is above 0 only for Incremental, where whole passes add up: eased 0.5 in pass 2
    // turns by 2.5 times the angles.
    const float f = eased + static_cast<float>(loopIndex);
    switch (mode_) {
        case RotateMode::WorldAxisAdd: Set(QuatFromEuler(euler_ * f) * startQ_); return;
        case RotateMode::LocalAxisAdd: Set(startQ_ * QuatFromEuler(euler_ * f)); return;
        default: break;
    }
    if (eulerSpace_) {
        Set(QuatFromEuler(startE_ + (endE_ - startE_) * f));
        return;
    }
    Quat q = ValueOps<Quat>::Lerp(startQ_, endQ_, eased);
    if (loopIndex > 0) q = ValueOps<Quat>::Offset(q, startQ_, endQ_, loopIndex);
    Set(q);
}

// --- sequences -----------------------------------------------------------------------

SequenceCore::SequenceCore(TweenManager& m) : TweenBase(m) { ease = Ease::Linear; }

void SequenceCore::AddItem(Item item) {
    auto at =
        std::upper_bound(items_.begin(), items_.end(), item.start, [](double s, const Item& i) { return s < i.start; });
    items_.insert(at, std::move(item));
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenBase>& tween, bool /*asJoin*/) {
    if (!tween || tween.get() == this) return false;
    if (started) {
        Log::Warning("A sequence that has begun takes no more tweens");
        return false;
    }
    if (tween->killed || tween->inSequence) {
        Log::Warning("A tween that is dead or already in a sequence cannot join another");
        return false;
    }
    if (tween->loops < 0) {
        Log::Warning("An endless tween plays once inside a sequence");
        // Must precede the FullDuration call below, which would otherwise make the whole sequence
        // infinitely long.
        tween->loops = 1;
    }
    at = std::max(0.0, at);
    // From here the manager's pass skips this tween and drops it from its list; only the sequence
    // moves it.
    tween->inSequence = true;
    tween->playing = true;
    AddItem({at, tween, {}});
    // The child's length is measured now, so later changes to its delay or loops do not move the
    // end of the sequence. A child of length 1.5 at 2 needs at least 3.5.
    duration_ = std::max(duration_, at + tween->FullDuration());
    lastStart_ = at;
    return true;
}

void SequenceCore::Append(const std::shared_ptr<TweenBase>& tween) { Insert(duration_, tween, false); }

// With a length of 3, appending a tween of 2 starts it at 3 and makes the length 5; a Join after
// that also starts at 3.
void SequenceCore::Join(const std::shared_ptr<TweenBase>& tween) { Insert(lastStart_, tween, true); }

void SequenceCore::AppendInterval(double seconds) {
    if (started) return;
    // A Join after an interval starts together with the gap, not after it.
    lastStart_ = duration_;
    duration_ += std::max(0.0, seconds);
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
    if (started || !callback) return;
    at = std::max(0.0, at);
    AddItem({at, nullptr, std::move(callback)});
    duration_ = std::max(duration_, at);
    lastStart_ = at;
}

void SequenceCore::AppendCallback(std::function<void()> callback) { InsertCallback(duration_, std::move(callback)); }

std::vector<std::shared_ptr<TweenBase>> SequenceCore::Children() const {
    std::vector<std::shared_ptr<TweenBase>> out;
    for (const Item& i : items_) {
        if (i.tween) out.push_back(i.tween);
    }
    return out;
}

bool SequenceCore::Quiet() const {
    if (!TweenBase::Quiet()) return false;
    for (const Item& i : items_) {
        if (i.callback || (i.tween && !i.tween->Quiet())) return false;
    }
    return true;
}

void SequenceCore::MoveTo(double to) {
    const double from = local_;
    if (to >= from) {
        // Callbacks are due when from < start <= to, so stopping exactly on one does not run it
        // twice. The first move of a pass includes its starting point, or a callback at 0 would
        // never be due.
        const bool inclusive = fresh_;
        fresh_ = false;
        for (size_t i = 0; i < items_.size() && !killed; ++i) {
            Item& it = items_[i];
            if (it.callback) {
                if ((inclusive ? it.start >= from : it.start > from) && it.start <= to) {
                    const auto cb = it.callback;
                    Invoke(cb, "sequence callback");
                }
                continue;
            }
            const auto tw = it.tween;
            if (tw->killed) continue;
            if (tw->LinkDead()) {
                // Only this child drops out, without OnKill; the others go on.
                tw->killed = true;
                continue;
            }
            double cp = to - it.start;
            if (cp < 0) {
                if (!tw->started) continue;
                cp = 0;
            }
            cp = std::min(cp, tw->FullDuration());
            // A child held at its end is left alone, so it does not write its value or run
            // OnUpdate again each step. One that has not started must still get through at
            // position 0, to start.
            if (tw->started && cp == tw->position) continue;
            tw->GoTo(cp);
        }
    } else {
        // Backwards the items go last to first, so where two children drive one value the earlier
        // one writes last. Timeline callbacks do not run in this direction.
        for (size_t i = items_.size(); i-- > 0 && !killed;) {
            const auto tw = items_[i].tween;
            if (!tw || tw->killed || !tw->started) continue;
            if (tw->LinkDead()) {
                tw->killed = true;
                continue;
            }
            const double cp = std::clamp(to - items_[i].start, 0.0, tw->FullDuration());
            if (cp == tw->position) continue;
            tw->GoTo(cp);
        }
    }
    local_ = to;
}

void SequenceCore::ApplyLoop(int loopIndex, float fraction) {
    const bool yoyo = loopType == LoopType::Yoyo;
    if (loopIndex > lastLoop_) {
        // Finish the pass we were in before the next one begins.
        const bool wasBackwards = yoyo && lastLoop_ % 2 == 1;
        MoveTo(wasBackwards ? 0.0 : duration_);
        if (killed) return;
        if (!yoyo) {
            // With a length of 4 and linear ease, going from 3.9 to fraction 0.05 of the next pass
            // moves to 4, back to 0, then to 0.2. Setting fresh_ makes callbacks at 0 due again.
            MoveTo(0.0);
            fresh_ = true;
        }
    }
    lastLoop_ = loopIndex;
    if (killed) return;
    const float f = (yoyo && loopIndex % 2 == 1) ? 1.0f - fraction : fraction;
    MoveTo(static_cast<double>(Eased(f)) * duration_);
}

void SequenceCore::Rewind() {
    MoveTo(0.0);
    // Without this reset, ApplyLoop would not notice new passes until the index rose above the old
    // one.
    lastLoop_ = 0;
    fresh_ = true;
}

void SequenceCore::OnKilled() {
    for (Item& i : items_) {
        // Children die without their own OnKill. A nested sequence passes this on to its children
        // through the same call.
        if (i.tween) i.tween->MarkKilled(false);
    }
}

}  // namespace sl::tweening
