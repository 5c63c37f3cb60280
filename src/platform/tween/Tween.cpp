/*
 * Builds tween cores for transforms, UI, colours, delays and sequences, and forwards the calls of
 * a handle to its core. A typical factory wraps its target in a weak-style Ref, gives a Tweener a
 * getter and a setter over it, and passes the core through Register, which stores target and link
 * and adds it to the manager of the world. The manager and the returned handle then share that
 * core, so settings chained after the factory still reach a tween that is already registered.
 * Handle methods that change or read moving state call Wake first, and an empty handle turns them
 * into no-ops.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/Graphic.h"

namespace sl {

using tweening::RotationTweener;
using tweening::TweenBase;
using tweening::Tweener;

namespace tweening {
// Has external linkage because the To templates in the header call it from other translation
// units.
TweenManager& ManagerOf(Component& c) { return TweenManager::Of(c.world()); }
}  // namespace tweening

namespace {

// A transform reaches its world through its game object, where a component is asked directly.
TweenManager& ManagerOf(Transform& t) { return TweenManager::Of(t.gameObject().world()); }

// The component behind an interface target, or null (with an error) when it is not one.
Component* ComponentOf(Component* c, const char* what) {
    // The callers pass the result of a dynamic_cast, so null means that the object implements the
    // interface without being a Component and has no world to take a manager from.
    if (!c) Log::Error("{} needs a component as its target", what);
    return c;
}

}  // namespace

// target is the identity that KillTweensOf searches for, while link is the object whose death ends
// the tween. Both are set before Add, so the manager never sees a half-filled core. A null link
// leaves linked untouched, as for tweens that belong to a world only. Add gets its own shared
// pointer before the last one moves into the handle.
Tween Tween::Register(std::shared_ptr<TweenBase> core, const Object* target, Object* link) {
    core->target = target;
    if (link) {
        core->link = link->handle();
        core->linked = true;
    }
    core->manager->Add(core);
    return Tween(std::move(core));
}

namespace {

// Shared builder for tweens on one transform property. Getter and setter hold a Ref instead of a
// raw pointer, so a call after the transform is gone reads a default V or writes nothing. The
// transform serves as both target and link.
template <class V, class G, class S>
Tween TransformTween(Transform& t, G get, S set, const V& to, float duration) {
    Ref<Transform> r(&t);
    auto core = std::make_shared<Tweener<V>>(
        ManagerOf(t), [r, get] { return r ? get(*r.Get()) : V{}; },
        [r, set](const V& v) {
            if (Transform* tr = r.Get()) set(*tr, v);
        },
        to, duration);
    return Tween::Register(std::move(core), &t, &t);
}

}  // namespace

// --- transforms ------------------------------------------------------------------------

Tween Tween::Move(Transform& t, const Vec3& to, float duration) {
    return TransformTween<Vec3>(
        t, [](Transform& x) { return x.position(); }, [](Transform& x, const Vec3& v) { x.SetPosition(v); }, to,
        duration);
}

// Each step reads the whole vector afresh and replaces one component, so tweens on different axes
// can run together. With the position at (1, 2, 3), a MoveX step to 5 writes (5, 2, 3), and a
// MoveY step after it keeps that 5. Caching the vector at the start would undo the other axis.
#define SL_AXIS_TWEEN(Name, Get, Set, axis)                     \
    Tween Tween::Name(Transform& t, float to, float duration) { \
        return TransformTween<float>(                           \
            t, [](Transform& x) { return x.Get().axis; },       \
            [](Transform& x, const float& v) {                  \
                Vec3 p = x.Get();                               \
                p.axis = v;                                     \
                x.Set(p);                                       \
            },                                                  \
            to, duration);                                      \
    }
SL_AXIS_TWEEN(MoveX, position, SetPosition, x)
SL_AXIS_TWEEN(MoveY, position, SetPosition, y)
SL_AXIS_TWEEN(MoveZ, position, SetPosition, z)
SL_AXIS_TWEEN(LocalMoveX, localPosition, SetLocalPosition, x)
SL_AXIS_TWEEN(LocalMoveY, localPosition, SetLocalPosition, y)
SL_AXIS_TWEEN(LocalMoveZ, localPosition, SetLocalPosition, z)
SL_AXIS_TWEEN(ScaleX, localScale, SetLocalScale, x)
SL_AXIS_TWEEN(ScaleY, localScale, SetLocalScale, y)
SL_AXIS_TWEEN(ScaleZ, localScale, SetLocalScale, z)
#undef SL_AXIS_TWEEN

Tween Tween::LocalMove(Transform& t, const Vec3& to, float duration) {
    return TransformTween<Vec3>(
        t, [](Transform& x) { return x.localPosition(); }, [](Transform& x, const Vec3& v) { x.SetLocalPosition(v); },
        to, duration);
}

// Differs from LocalRotate only in the bool handed to RotationTweener, which picks world or local
// rotation. Euler angles need their own tweener because of the mode; the quaternion variants use
// the generic one.
Tween Tween::Rotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
    auto core = std::make_shared<RotationTweener>(ManagerOf(t), Ref<Transform>(&t), false, euler, mode, duration);
    return Register(std::move(core), &t, &t);
}

Tween Tween::LocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
    auto core = std::make_shared<RotationTweener>(ManagerOf(t), Ref<Transform>(&t), true, euler, mode, duration);
    return Register(std::move(core), &t, &t);
}

Tween Tween::RotateQuaternion(Transform& t, const Quat& to, float duration) {
    return TransformTween<Quat>(
        t, [](Transform& x) { return x.rotation(); }, [](Transform& x, const Quat& q) { x.SetRotation(q); }, to,
        duration);
}

Tween Tween::LocalRotateQuaternion(Transform& t, const Quat& to, float duration) {
    return TransformTween<Quat>(
        t, [](Transform& x) { return x.localRotation(); }, [](Transform& x, const Quat& q) { x.SetLocalRotation(q); },
        to, duration);
}

// The end rotation depends on where the transform stands when the tween begins, so the quaternion
// given here is a placeholder that resolveEnd replaces.
Tween Tween::LookAt(Transform& t, const Vec3& worldPoint, float duration, const Vec3& up) {
    Tween handle = RotateQuaternion(t, Quat(1, 0, 0, 0), duration);
    Ref<Transform> r(&t);
    // The cast holds because RotateQuaternion builds its core as Tweener<Quat>; changing the core
    // type there would break this line.
    static_cast<Tweener<Quat>*>(handle.core_.get())->resolveEnd = [r, worldPoint, up](const Quat& start) {
        Transform* tr = r.Get();
        if (!tr) return start;
        const Vec3 dir = worldPoint - tr->position();
        // A point closer than 1e-6 gives no usable direction, so the start rotation becomes the
        // end and the transform does not turn.
        return glm::length(dir) < 1e-6f ? start : QuatLookRotation(dir, up);
    };
    return handle;
}

Tween Tween::Scale(Transform& t, const Vec3& to, float duration) {
    return TransformTween<Vec3>(
        t, [](Transform& x) { return x.localScale(); }, [](Transform& x, const Vec3& v) { x.SetLocalScale(v); }, to,
        duration);
}

Tween Tween::Scale(Transform& t, float uniform, float duration) { return Scale(t, Vec3(uniform), duration); }

// --- UI and colour -----------------------------------------------------------------------

Tween Tween::Fade(IAlphaTarget& target, float to, float duration) {
    Component* c = ComponentOf(dynamic_cast<Component*>(&target), "Fade");
    if (!c) return Tween();
    Ref<IAlphaTarget> r(&target);
    auto core = std::make_shared<Tweener<float>>(
        tweening::ManagerOf(*c), [r] { return r ? r->GetAlpha() : 0.0f; },
        [r](const float& a) {
            if (IAlphaTarget* x = r.Get()) x->SetAlpha(a);
        },
        to, duration);
    return Register(std::move(core), c, c);
}

// Reads the current colour at each step and changes only its alpha, so red, green and blue may be
// changed by other code meanwhile. ColorTo on the same graphic writes alpha as well, so running
// both makes them compete for it.
Tween Tween::Fade(Graphic& graphic, float to, float duration) {
    Ref<Graphic> r(&graphic);
    auto core = std::make_shared<Tweener<float>>(
        tweening::ManagerOf(graphic), [r] { return r ? r->color().a : 0.0f; },
        [r](const float& a) {
            if (Graphic* g = r.Get()) {
                Color c = g->color();
                c.a = a;
                g->SetColor(c);
            }
        },
        to, duration);
    return Register(std::move(core), &graphic, &graphic);
}

Tween Tween::ColorTo(Graphic& graphic, const Color& to, float duration) {
    Ref<Graphic> r(&graphic);
    auto core = std::make_shared<Tweener<Color>>(
        tweening::ManagerOf(graphic), [r] { return r ? r->color() : Color(); },
        [r](const Color& c) {
            if (Graphic* g = r.Get()) g->SetColor(c);
        },
        to, duration);
    return Register(std::move(core), &graphic, &graphic);
}

// Writes the public color field directly, where the Graphic version goes through SetColor.
Tween Tween::ColorTo(MeshRenderer& renderer, const Color& to, float duration) {
    Ref<MeshRenderer> r(&renderer);
    auto core = std::make_shared<Tweener<Color>>(
        tweening::ManagerOf(renderer), [r] { return r ? r->color : Color(); },
        [r](const Color& c) {
            if (MeshRenderer* m = r.Get()) m->color = c;
        },
        to, duration);
    return Register(std::move(core), &renderer, &renderer);
}

// Follows the same path as Fade on an IAlphaTarget, including the empty handle when the target is
// not a component.
Tween Tween::Fill(IFillTarget& target, float to, float duration) {
    Component* c = ComponentOf(dynamic_cast<Component*>(&target), "Fill");
    if (!c) return Tween();
    Ref<IFillTarget> r(&target);
    auto core = std::make_shared<Tweener<float>>(
        tweening::ManagerOf(*c), [r] { return r ? r->GetFillAmount() : 0.0f; },
        [r](const float& a) {
            if (IFillTarget* x = r.Get()) x->SetFillAmount(a);
        },
        to, duration);
    return Register(std::move(core), c, c);
}

// --- calls and sequences ------------------------------------------------------------------

Tween Tween::DelayedCall(World& world, float delay, std::function<void()> f) {
    // The delay is the length of an interval that animates nothing, and f sits in its onComplete
    // slot. Calling OnComplete on the returned handle therefore replaces f.
    auto core = std::make_shared<tweening::IntervalTween>(TweenManager::Of(world), delay);
    core->onComplete = std::move(f);
    return Register(std::move(core), nullptr, nullptr);
}

// Linked to owner, so f does not run if the owner is destroyed before the delay is over.
Tween Tween::DelayedCall(Component& owner, float delay, std::function<void()> f) {
    auto core = std::make_shared<tweening::IntervalTween>(tweening::ManagerOf(owner), delay);
    core->onComplete = std::move(f);
    return Register(std::move(core), &owner, &owner);
}

// Register receives a copy of the pointer and its plain Tween handle is dropped, which keeps the
// SequenceCore type for the Sequence returned here.
Sequence Tween::NewSequence(World& world) {
    auto core = std::make_shared<tweening::SequenceCore>(TweenManager::Of(world));
    Register(core, nullptr, nullptr);
    return Sequence(std::move(core));
}

Sequence Tween::NewSequence(Component& owner) {
    auto core = std::make_shared<tweening::SequenceCore>(tweening::ManagerOf(owner));
    Register(core, &owner, &owner);
    return Sequence(std::move(core));
}

// --- by target ------------------------------------------------------------------------------

int Tween::KillTweensOf(Transform& target, bool complete) { return ManagerOf(target).KillTweensOf(&target, complete); }

int Tween::KillTweensOf(Component& target, bool complete) {
    return tweening::ManagerOf(target).KillTweensOf(&target, complete);
}

// Fade registers the component behind the interface as target, so the same cast is needed here to
// search for the same object. A target that is no component can have no such tween and counts as
// 0, without an error.
int Tween::KillTweensOf(IAlphaTarget& target, bool complete) {
    Component* c = dynamic_cast<Component*>(&target);
    return c ? KillTweensOf(*c, complete) : 0;
}

int Tween::KillTweensOf(IFillTarget& target, bool complete) {
    Component* c = dynamic_cast<Component*>(&target);
    return c ? KillTweensOf(*c, complete) : 0;
}

bool Tween::IsTweening(Transform& target) { return ManagerOf(target).IsTweening(&target); }

bool Tween::IsTweening(Component& target) { return tweening::ManagerOf(target).IsTweening(&target); }

// --- settings ---------------------------------------------------------------------------------

void Tween::Wake() const {
    // Only a parked core has time to catch up on, so for others this costs one flag check. It can
    // be const because it changes the shared core, not the handle.
    if (core_ && core_->parked) core_->manager->Wake(*core_);
}

// Clears a curve set earlier, so the last SetEase call wins whichever overload it was.
Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    Wake();
    if (core_) {
        core_->ease = ease;
        core_->easeParam = overshootOrAmplitude;
        core_->easePeriod = period;
        core_->easeCurve.reset();
    }
    return *this;
}

// The core keeps its own immutable copy, so later edits to the caller's curve have no effect. An
// empty curve stores null, the same state the Ease overload leaves, and the stored ease stays as
// it was.
Tween& Tween::SetEase(const Curve& curve) {
    Wake();
    if (core_) core_->easeCurve = curve.empty() ? nullptr : std::make_shared<const Curve>(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    Wake();
    // Ignored once the tween has started, since position counts the delay and changing it then
    // would shift Elapsed and Goto. Negative delays become 0.
    if (core_ && !core_->started) core_->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    Wake();
    if (core_) {
        // Negative counts all become -1, the endless marker, and 0 becomes 1: -5 gives -1, 0 gives
        // 1, 3 gives 3.
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    Wake();
    if (core_) core_->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    Wake();
    // Ignored once the tween has started.
    if (core_ && !core_->started) core_->relative = relative;
    return *this;
}

Tween& Tween::From(bool relative) {
    Wake();
    if (core_) core_->MakeFrom(relative);
    return *this;
}

Tween& Tween::SetSpeed(float multiplier) {
    Wake();
    // Negative multipliers become 0, so speed cannot be used to play backwards.
    if (core_) core_->speed = std::max(0.0f, multiplier);
    return *this;
}

// Replaces the target and link given at registration instead of adding a second pair, so a tween
// has one of each at a time.
Tween& Tween::SetLink(Object& object) {
    Wake();
    if (core_) {
        core_->target = &object;
        core_->link = object.handle();
        core_->linked = true;
    }
    return *this;
}

Tween& Tween::IdleWhenFar(Transform& anchor) {
    Wake();
    if (core_) core_->manager->Anchor(*core_, anchor);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    Wake();
    if (core_) core_->autoKill = autoKill;
    return *this;
}

// Each event has a single slot: a second call with another function replaces the first, and an
// empty function clears it. The same goes for the four setters below.
Tween& Tween::OnStart(std::function<void()> f) {
    Wake();
    if (core_) core_->onStart = std::move(f);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> f) {
    Wake();
    if (core_) core_->onUpdate = std::move(f);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> f) {
    Wake();
    if (core_) core_->onStepComplete = std::move(f);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> f) {
    Wake();
    if (core_) core_->onComplete = std::move(f);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> f) {
    Wake();
    if (core_) core_->onKill = std::move(f);
    return *this;
}

// --- control -----------------------------------------------------------------------------------

void Tween::Play() {
    Wake();
    if (core_) core_->playing = true;
}

void Tween::Pause() {
    Wake();
    if (core_) core_->playing = false;
}

void Tween::TogglePause() {
    Wake();
    if (core_) core_->playing = !core_->playing;
}

void Tween::Restart() {
    Wake();
    if (core_) core_->Restart();
}

void Tween::Complete() {
    Wake();
    if (core_) core_->Complete();
}

void Tween::Kill(bool complete) {
    Wake();
    if (core_) core_->Kill(complete);
}

// The core counts time from before the delay, so the delay is added here. With a delay of 0.2,
// Goto(1) moves the core to 1.2 and Elapsed then reads 1. Negative times land at the end of the
// delay. Without andPlay the playing flag is not set here, so a paused tween is not resumed by
// this method.
void Tween::Goto(float seconds, bool andPlay) {
    Wake();
    if (!core_ || !core_->Active()) return;
    core_->GoTo(core_->delay + std::max(0.0f, seconds));
    if (andPlay) core_->playing = true;
}

// --- queries -----------------------------------------------------------------------------------

// A tween sitting out is endless, playing and not complete: these need no catching up.

bool Tween::IsActive() const { return core_ && core_->Active() && !(core_->complete && core_->autoKill); }

// The check of complete matters for tweens with autoKill off: at their end they still count as
// active, but no longer as playing.
bool Tween::IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }

// Can stay true after IsActive has turned false, because the handle keeps the core alive.
bool Tween::IsComplete() const { return core_ && core_->complete; }

float Tween::Elapsed() const {
    // While the delay runs the difference is negative and reads as 0: position 0.1 with delay 0.2
    // gives 0. The subtraction is done in double and narrowed last, which keeps precision for
    // long-running tweens.
    Wake();
    return core_ ? static_cast<float>(std::max(0.0, core_->position - core_->delay)) : 0.0f;
}

float Tween::Duration() const { return core_ ? static_cast<float>(core_->LoopDuration()) : 0.0f; }

int Tween::CompletedLoops() const {
    Wake();
    return core_ ? core_->completedLoops : 0;
}

// --- sequences ----------------------------------------------------------------------------------

tweening::SequenceCore* Sequence::seq() const {
    // The cast relies on a Sequence being constructed from a SequenceCore. An empty handle yields
    // null, which the methods below test before use.
    Wake();
    return static_cast<tweening::SequenceCore*>(core_.get());
}

// The nested tween was already registered on its own by its factory; SequenceCore receives the
// same shared core, so the caller's handle still refers to it.
Sequence& Sequence::Append(const Tween& tween) {
    if (seq()) seq()->Append(tween.core());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (seq()) seq()->Join(tween.core());
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (seq()) seq()->Insert(atSeconds, tween.core(), false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (seq()) seq()->AppendInterval(seconds);
    return *this;
}

// Goes onto the timeline of the core, separate from the OnComplete slot, so it does not replace
// that callback.
Sequence& Sequence::AppendCallback(std::function<void()> f) {
    if (seq()) seq()->AppendCallback(std::move(f));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> f) {
    if (seq()) seq()->InsertCallback(atSeconds, std::move(f));
    return *this;
}

}  // namespace sl
