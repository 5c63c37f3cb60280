#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "platform/object/Transform.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Ease.h"

namespace sl {

class TweenManager;

// What a tween does when one pass ends and another begins.
enum class LoopType {
    Restart = 0,      // jump back to the start value
    Yoyo = 1,         // play backwards, then forwards again
    Incremental = 2,  // carry on from the end value by the same change
};

enum class RotateMode {
    Fast = 0,           // shortest way to the end rotation
    FastBeyond360 = 1,  // through the Euler angles as written, whole turns included
    WorldAxisAdd = 2,   // adds the angles about the world axes
    LocalAxisAdd = 3,   // adds the angles about the object's own axes
};

// The machinery behind the Tween and Sequence handles. Game code uses the handles.
namespace tweening {

class TweenBase {
public:
    explicit TweenBase(TweenManager& manager);
    virtual ~TweenBase() = default;
    TweenBase(const TweenBase&) = delete;
    TweenBase& operator=(const TweenBase&) = delete;

    // Settings.
    float delay = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float easeParam = -1.0f;  // Back overshoot or Elastic amplitude; negative: default
    float easePeriod = 0.0f;
    std::shared_ptr<const Curve> easeCurve;  // replaces ease when set
    bool unscaled = false;
    bool relative = false;
    bool autoKill = true;
    float speed = 1.0f;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    // Identity for kill-by-target, and the object whose death kills the tween quietly.
    const Object* target = nullptr;
    ObjectHandle link;
    bool linked = false;
    TweenManager* manager;

    // State. position runs from 0 through the delay and every loop.
    bool killed = false;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool inSequence = false;
    double position = 0;
    int completedLoops = 0;

    // Idle motion (Tween::IdleWhenFar): while the anchor is far down the track the tween keeps
    // its time but is not applied; applied again, it lands where its time has got to.
    Ref<Transform> farAnchor;
    bool farAnchored = false;
    bool farEligible = false;  // endless, begun and quiet, when last looked at
    bool parked = false;       // its time has moved on since it was last applied
    bool inParkedList = false;
    bool owesPass = false;  // woken during a pass before its turn in it came
    float farZ = 0;         // the anchor's z when last looked at
    uint32_t farLook = 0;   // passes until the anchor is looked at again
    size_t parkSlot = 0;
    size_t parkedFrom = 0;  // first pass it sat out
    uint64_t order = 0;     // when it was handed to the manager: the order of the passes
    // Nothing but its value depends on when it is applied: no callbacks, here or nested.
    virtual bool Quiet() const { return !onStart && !onUpdate && !onStepComplete && !onComplete && !onKill; }

    virtual double LoopDuration() const = 0;
    double FullDuration() const;
    bool LinkDead() const { return linked && !link.alive(); }
    bool Active() const { return !killed && !LinkDead(); }

    // Puts the tween at position p and applies it, running the callbacks that p crosses.
    void GoTo(double p);
    void Kill(bool complete);
    void Complete();
    void Restart();
    // The set end value becomes the start and the current value the end (applied at once).
    virtual void MakeFrom(bool /*relative*/) {}
    float Eased(float t) const;
    void Invoke(const std::function<void()>& f, const char* what);
    std::string Describe() const;

    // Marks the tween dead; notify runs OnKill.
    void MarkKilled(bool notify);

protected:
    virtual void Startup() {}
    // Back to the start values of the first pass.
    virtual void Rewind() { ApplyLoop(0, 0.0f); }
    virtual void OnKilled() {}
    void ToEnd();
    virtual void ApplyLoop(int loopIndex, float fraction);
    virtual void Apply(float /*eased*/, int /*loopIndex*/) {}
    bool Incremental() const { return loopType == LoopType::Incremental; }
};

template <class V>
struct ValueOps {
    static V Lerp(const V& a, const V& b, float t) { return a + (b - a) * t; }
    static V Add(const V& a, const V& b) { return a + b; }
    static V Offset(const V& v, const V& start, const V& end, int loops) {
        return v + (end - start) * static_cast<float>(loops);
    }
};

template <>
struct ValueOps<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) { return LerpColor(a, b, t); }
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Offset(const Color& v, const Color& s, const Color& e, int k) {
        const float f = static_cast<float>(k);
        return {v.r + (e.r - s.r) * f, v.g + (e.g - s.g) * f, v.b + (e.b - s.b) * f, v.a + (e.a - s.a) * f};
    }
};

template <>
struct ValueOps<Quat> {
    static Quat Lerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
    static Quat Add(const Quat& a, const Quat& b) { return a * b; }
    static Quat Offset(const Quat& v, const Quat& s, const Quat& e, int k) {
        const Quat step = e * glm::inverse(s);
        Quat q = v;
        for (int i = 0; i < k; ++i) q = step * q;
        return glm::normalize(q);
    }
};

// A tween of one value read and written through a getter and a setter.
template <class V>
class Tweener : public TweenBase {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;

    Tweener(TweenManager& manager, Getter g, Setter s, const V& end, float dur)
        : TweenBase(manager), getter(std::move(g)), setter(std::move(s)), endValue(end), duration(dur > 0 ? dur : 0) {}

    double LoopDuration() const override { return duration; }

    void MakeFrom(bool asRelative) override {
        if (started || fromResolved) return;
        const V current = getter();
        startValue = asRelative ? ValueOps<V>::Add(current, endValue) : endValue;
        endResolved = current;
        fromResolved = true;
        setter(startValue);
    }

    Getter getter;
    Setter setter;
    V endValue;
    // Computes the end from the start value when the tween begins (look-at).
    std::function<V(const V&)> resolveEnd;
    double duration;

protected:
    void Startup() override {
        if (fromResolved) return;
        startValue = getter();
        const V end = resolveEnd ? resolveEnd(startValue) : endValue;
        endResolved = relative ? ValueOps<V>::Add(startValue, end) : end;
    }
    void Apply(float eased, int loopIndex) override {
        V v = ValueOps<V>::Lerp(startValue, endResolved, eased);
        if (Incremental() && loopIndex > 0) v = ValueOps<V>::Offset(v, startValue, endResolved, loopIndex);
        setter(v);
    }

private:
    V startValue{};
    V endResolved{};
    bool fromResolved = false;
};

// A rotation of a transform, in one of the RotateMode ways.
class RotationTweener : public TweenBase {
public:
    RotationTweener(TweenManager& manager, Ref<Transform> t, bool local, const Vec3& euler, RotateMode mode, float dur);
    double LoopDuration() const override { return duration; }
    void MakeFrom(bool asRelative) override;

protected:
    void Startup() override;
    void Apply(float eased, int loopIndex) override;

private:
    Quat Get() const;
    void Set(const Quat& q) const;

    Ref<Transform> transform_;
    bool local_;
    Vec3 euler_;
    RotateMode mode_;
    double duration;
    bool eulerSpace_ = false;
    bool fromResolved_ = false;
    Quat startQ_{1, 0, 0, 0}, endQ_{1, 0, 0, 0};
    Vec3 startE_{0}, endE_{0};
};

// A tween that only waits (delayed calls, intervals).
class IntervalTween : public TweenBase {
public:
    IntervalTween(TweenManager& manager, float dur) : TweenBase(manager), duration(dur > 0 ? dur : 0) {}
    double LoopDuration() const override { return duration; }
    double duration;
};

// Tweens and callbacks laid out on one timeline.
class SequenceCore : public TweenBase {
public:
    explicit SequenceCore(TweenManager& manager);
    double LoopDuration() const override { return duration_; }

    // False (and a warning) when the tween cannot join: dead, already nested or already started.
    bool Insert(double at, const std::shared_ptr<TweenBase>& tween, bool asJoin);
    void InsertCallback(double at, std::function<void()> callback);
    void Append(const std::shared_ptr<TweenBase>& tween);
    void Join(const std::shared_ptr<TweenBase>& tween);
    void AppendInterval(double seconds);
    void AppendCallback(std::function<void()> callback);
    std::vector<std::shared_ptr<TweenBase>> Children() const;
    bool Quiet() const override;

protected:
    void ApplyLoop(int loopIndex, float fraction) override;
    void Rewind() override;
    void OnKilled() override;

private:
    struct Item {
        double start = 0;
        std::shared_ptr<TweenBase> tween;
        std::function<void()> callback;
    };
    void MoveTo(double to);
    void AddItem(Item item);

    std::vector<Item> items_;  // by start time, then by insertion
    double duration_ = 0;
    double lastStart_ = 0;  // where Join puts the next item
    double local_ = 0;
    int lastLoop_ = 0;
    bool fresh_ = true;  // nothing has moved in this pass yet: items at the pass start are due
};

}  // namespace tweening
}  // namespace sl
