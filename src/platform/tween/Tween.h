#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenTargets.h"

namespace sl {

class Component;
class GameObject;
class Graphic;
class MeshRenderer;
class Object;
class Sequence;
class Transform;
class World;

// Handle of a tween. Made by the factories below, it starts playing on its own on the next tween
// pass (after the routines of the frame). The settings chain:
//   sl::Tween::Move(transform, target, 0.5f).SetEase(Ease::OutQuad).SetDelay(0.2f).OnComplete(...);
// A handle reads as dead (IsActive false) once the tween is killed, has completed, or its target
// has been destroyed; a destroyed target kills its tweens quietly (no completion). Settings are
// meant for before the tween begins. Callbacks that throw are caught and logged.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<tweening::TweenBase> core) : core_(std::move(core)) {}

    // --- transforms (the target is the transform) ---
    static Tween Move(Transform& t, const Vec3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, const Vec3& to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    // World rotation to Euler angles (degrees). SetRelative adds them to the current angles.
    static Tween Rotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween RotateQuaternion(Transform& t, const Quat& to, float duration);
    static Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration);
    // Turns the forward axis towards a world point (the direction is taken when the tween begins).
    static Tween LookAt(Transform& t, const Vec3& worldPoint, float duration, const Vec3& up = kUp);
    // Local scale.
    static Tween Scale(Transform& t, const Vec3& to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);

    // --- UI and colour (the target is the component) ---
    static Tween Fade(IAlphaTarget& target, float to, float duration);
    static Tween Fade(Graphic& graphic, float to, float duration);  // alpha of the graphic's colour
    static Tween ColorTo(Graphic& graphic, const Color& to, float duration);
    static Tween ColorTo(MeshRenderer& renderer, const Color& to, float duration);
    static Tween Fill(IFillTarget& target, float to, float duration);

    // --- plain values ---
    // Tween of whatever the getter reads and the setter writes (float, Vec2, Vec3, Vec4, Color, Quat).
    // With an owner component the tween dies with it and is its target for KillTweensOf.
    template <class V, class G, class S>
    static Tween To(Component& owner, G&& getter, S&& setter, const V& to, float duration);
    template <class V, class G, class S>
    static Tween To(World& world, G&& getter, S&& setter, const V& to, float duration);
    // From one value to another, handing each step to onValue.
    template <class V>
    static Tween Value(Component& owner, const V& from, const V& to, float duration,
                       std::type_identity_t<std::function<void(const V&)>> onValue);
    template <class V>
    static Tween Value(World& world, const V& from, const V& to, float duration,
                       std::type_identity_t<std::function<void(const V&)>> onValue);
    // Calls f once after delay seconds (game time unless SetUnscaled).
    static Tween DelayedCall(Component& owner, float delay, std::function<void()> f);
    static Tween DelayedCall(World& world, float delay, std::function<void()> f);

    static Sequence NewSequence(World& world);
    static Sequence NewSequence(Component& owner);

    // --- by target ---
    // Kills the top-level tweens of this target; with complete they jump to their end first and
    // run their completion. Returns how many were killed.
    static int KillTweensOf(Transform& target, bool complete = false);
    static int KillTweensOf(Component& target, bool complete = false);
    static int KillTweensOf(IAlphaTarget& target, bool complete = false);
    static int KillTweensOf(IFillTarget& target, bool complete = false);
    static bool IsTweening(Transform& target);
    static bool IsTweening(Component& target);

    // --- settings (chain) ---
    Tween& SetEase(Ease ease, float overshootOrAmplitude = -1.0f, float period = 0.0f);
    Tween& SetEase(const Curve& curve);  // the curve maps 0..1 time to 0..1 progress
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
    Tween& SetUnscaled(bool unscaled = true);                       // real time, ignores the time scale
    Tween& SetRelative(bool relative = true);                       // the end value is added to the start
    Tween& From(bool relative = false);                             // play from the end value to the current
    Tween& SetSpeed(float multiplier);
    // Ties the tween to an object: it dies quietly with it and KillTweensOf(object) finds it.
    Tween& SetLink(Object& object);
    Tween& SetAutoKill(bool autoKill);  // false: stays alive (complete) at its end, can be restarted
    // Idle motion of something on the track (an endless tween without callbacks): while anchor is
    // far down the track, as the physics world tells, it keeps its time but is not applied, and
    // once near it is applied where its time has got to. Only for values nothing else reads
    // meanwhile and that are a function of the tween's time.
    Tween& IdleWhenFar(Transform& anchor);
    Tween& OnStart(std::function<void()> f);         // when it begins, after the delay
    Tween& OnUpdate(std::function<void()> f);        // every step it is applied
    Tween& OnStepComplete(std::function<void()> f);  // at the end of every loop
    Tween& OnComplete(std::function<void()> f);      // at the very end
    Tween& OnKill(std::function<void()> f);          // when killed or done (not when its target died)

    // --- control ---
    void Play();
    void Pause();
    void TogglePause();
    void Restart();
    void Complete();  // to the end, with the completion
    void Kill(bool complete = false);
    // Moves to a time (seconds after the delay, loops included) and applies it.
    void Goto(float seconds, bool andPlay = false);

    // --- queries ---
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Elapsed() const;   // seconds played after the delay, loops included
    float Duration() const;  // one loop
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

    const std::shared_ptr<tweening::TweenBase>& core() const { return core_; }
    // Hands a new tween to its manager (factories of other engine parts use it too).
    static Tween Register(std::shared_ptr<tweening::TweenBase> core, const Object* target, Object* link);

protected:
    // A tween sitting out far away catches up before the handle reads or changes it.
    void Wake() const;
    std::shared_ptr<tweening::TweenBase> core_;
};

// A timeline of tweens and callbacks: Append plays after what is there, Join together with the last
// item, Insert at a time. Nested tweens belong to the sequence (their own time settings are ignored,
// but their delay, loops, ease and callbacks hold). Sequences loop Restart or Yoyo (Incremental
// plays as Restart). Callbacks on the timeline fire when played forwards.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<tweening::SequenceCore> core) : Tween(std::move(core)) {}

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float atSeconds, std::function<void()> f);

    Sequence& SetEase(Ease ease, float overshootOrAmplitude = -1.0f, float period = 0.0f) {
        Tween::SetEase(ease, overshootOrAmplitude, period);
        return *this;
    }
    Sequence& SetEase(const Curve& curve) {
        Tween::SetEase(curve);
        return *this;
    }
    Sequence& SetDelay(float s) {
        Tween::SetDelay(s);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetUnscaled(bool u = true) {
        Tween::SetUnscaled(u);
        return *this;
    }
    Sequence& SetSpeed(float m) {
        Tween::SetSpeed(m);
        return *this;
    }
    Sequence& SetLink(Object& o) {
        Tween::SetLink(o);
        return *this;
    }
    Sequence& SetAutoKill(bool a) {
        Tween::SetAutoKill(a);
        return *this;
    }
    Sequence& IdleWhenFar(Transform& anchor) {
        Tween::IdleWhenFar(anchor);
        return *this;
    }
    Sequence& OnStart(std::function<void()> f) {
        Tween::OnStart(std::move(f));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> f) {
        Tween::OnUpdate(std::move(f));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> f) {
        Tween::OnStepComplete(std::move(f));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> f) {
        Tween::OnComplete(std::move(f));
        return *this;
    }
    Sequence& OnKill(std::function<void()> f) {
        Tween::OnKill(std::move(f));
        return *this;
    }

private:
    tweening::SequenceCore* seq() const;
};

namespace tweening {
TweenManager& ManagerOf(Component& c);
}

template <class V, class G, class S>
Tween Tween::To(World& world, G&& getter, S&& setter, const V& to, float duration) {
    auto core =
        std::make_shared<tweening::Tweener<V>>(TweenManager::Of(world), std::function<V()>(std::forward<G>(getter)),
                                               std::function<void(const V&)>(std::forward<S>(setter)), to, duration);
    return Register(std::move(core), nullptr, nullptr);
}

template <class V, class G, class S>
Tween Tween::To(Component& owner, G&& getter, S&& setter, const V& to, float duration) {
    auto core =
        std::make_shared<tweening::Tweener<V>>(tweening::ManagerOf(owner), std::function<V()>(std::forward<G>(getter)),
                                               std::function<void(const V&)>(std::forward<S>(setter)), to, duration);
    return Register(std::move(core), &owner, &owner);
}

template <class V>
Tween Tween::Value(World& world, const V& from, const V& to, float duration,
                   std::type_identity_t<std::function<void(const V&)>> onValue) {
    auto value = std::make_shared<V>(from);
    return To(
        world, [value] { return *value; },
        [value, onValue = std::move(onValue)](const V& v) {
            *value = v;
            if (onValue) onValue(v);
        },
        to, duration);
}

template <class V>
Tween Tween::Value(Component& owner, const V& from, const V& to, float duration,
                   std::type_identity_t<std::function<void(const V&)>> onValue) {
    auto value = std::make_shared<V>(from);
    return To(
        owner, [value] { return *value; },
        [value, onValue = std::move(onValue)](const V& v) {
            *value = v;
            if (onValue) onValue(v);
        },
        to, duration);
}

}  // namespace sl
