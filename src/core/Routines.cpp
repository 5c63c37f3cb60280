/*
 * Builds timed routines as coroutine factories and runs them on a host component. A public
 * operation captures its arguments by value in a body; Launch wraps that body in a RoutineItem and
 * starts it, while Chain wraps it in a RoutineChainItem and starts only a head. The Lerp, ScaleTo
 * and colour operations narrow down to one float callback and meet in Interpolation, which does
 * the timing. Targets are held through sl::Ref, so a routine outliving its object skips the write
 * and keeps its timing.
 */
#include "core/Routines.h"

#include <utility>

#include "platform/loop/Time.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"
#include "platform/ui/Graphic.h"

namespace {

// Frame deltas summed over a cycle land a hair off the duration; without the slack a cycle would
// sometimes take one extra frame.
constexpr double kTimeEpsilon = 1e-6;

// The interpolation routine shared by every Lerp form, ScaleTo and ChangeColor. apply may be empty
// (then nothing is applied, but the timing and onEnd stay).
sl::Routine Interpolation(const sl::Time* time, float duration, std::function<void(float)> apply,
                          std::function<void()> onEnd, Routines::Settings s) {
    if (s.curve.empty()) s.curve = Routines::LinearCurve();
    // The one place where the curve is applied, so callbacks receive the curve's factor rather
    // than the elapsed fraction.
    const auto step = [&](double fraction) {
        if (apply) apply(s.curve.Evaluate(static_cast<float>(fraction)));
    };
    if (s.delay > 0) {
        if (s.invokeOnceBeforeDelay) step(0);
        co_await sl::WaitForSeconds(s.delay);
    }
    do {
        double t = 0;
        // With duration 1 and frames of 0.25 this applies 0, 0.25, 0.5 and 0.75, and the exact 1
        // follows below. A duration of zero or less skips the loop, so the division never sees
        // zero.
        while (t + kTimeEpsilon < duration) {
            step(t / duration);
            co_await sl::NextFrame();
            t += time->deltaTime();
        }
        if (!s.pingPong) {
            step(1);
        } else {
            // The way back begins at exactly the full duration, dropping any overshoot of the
            // forward pass. It applies fraction 1 first, which the forward loop left out, then
            // falls to an exact 0 after the loop.
            t = duration;
            while (t > kTimeEpsilon) {
                step(t / duration);
                co_await sl::NextFrame();
                t -= time->deltaTime();
            }
            step(0);
        }
        // Called once per cycle, so a repeating routine calls it again after each pass, before the
        // interval.
        if (onEnd) onEnd();
        // Even an interval of zero waits for a later frame, which keeps a repeating routine of
        // zero duration from looping forever inside one frame. A chained successor starts only
        // after this wait, not right at onEnd.
        co_await sl::WaitForSeconds(s.interval);
    } while (s.repeat);
}

// Parameters are taken by value here and in the coroutines below: the coroutine frame outlives the
// call that created it, so references could dangle.
sl::Routine WaitThenRun(float seconds, std::function<void()> action) {
    co_await sl::WaitForSeconds(seconds);
    if (action) action();
}

sl::Routine NextFrameThenRun(std::function<void()> action) {
    co_await sl::NextFrame();
    if (action) action();
}

// With 3 repetitions and interval 2 the action gets 0, 1 and 2 at about 2, 4 and 6 seconds, and
// onEnd follows the last in the same step. With zero or fewer repetitions onEnd runs at once,
// without a wait.
sl::Routine CountedRepeat(int repetitions, float interval, std::function<void(int)> action,
                          std::function<void()> onEnd) {
    for (int i = 0; i < repetitions; ++i) {
        co_await sl::WaitForSeconds(interval);
        if (action) action(i);
    }
    if (onEnd) onEnd();
}

// Acts before waiting, so index 0 comes inside the launching call; there is no end callback
// because the loop ends only by being stopped.
sl::Routine EndlessRepeat(float interval, std::function<void(int)> action) {
    for (int i = 0;; ++i) {
        if (action) action(i);
        co_await sl::WaitForSeconds(interval);
    }
}

// A null host gives a null clock, which is never read: Start() builds no coroutine without a live
// host.
const sl::Time* TimeOf(sl::Component* host) { return host ? &host->time() : nullptr; }

// Replaces only the chosen components: current (1, 2, 3) with value (9, 9, 9) on XZ gives (9, 2,
// 9).
sl::Vec3 WithAxes(sl::Vec3 current, const sl::Vec3& value, Routines::Axis axis) {
    using A = Routines::Axis;
    const bool x = axis == A::X || axis == A::XY || axis == A::XZ || axis == A::ALL;
    const bool y = axis == A::Y || axis == A::XY || axis == A::YZ || axis == A::ALL;
    const bool z = axis == A::Z || axis == A::XZ || axis == A::YZ || axis == A::ALL;
    if (x) current.x = value.x;
    if (y) current.y = value.y;
    if (z) current.z = value.z;
    return current;
}

}  // namespace

sl::Curve Routines::LinearCurve() { return sl::Curve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

// Zero tangents at both keys flatten the ends: fraction 0.25 gives about 0.156, and 0.5 gives 0.5.
sl::Curve Routines::EaseInOutCurve() { return sl::Curve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }

// Returns an item even when the host is null or gone; that item simply isn't running.
std::shared_ptr<RoutineItem> Routines::Launch(sl::Component* host, RoutineItem::Body body) {
    auto item = std::make_shared<RoutineItem>(host, std::move(body));
    item->Start();
    return item;
}

// A head starts before Then() can link a successor. That works because the link is read only when
// the body ends, and Interpolation always waits at least once. An element that isn't a head lends
// its host and body to the new element Then() creates, so stop the one Then() returns.
std::shared_ptr<RoutineChainItem> Routines::Chain(sl::Component* host, bool chainHead, RoutineItem::Body body) {
    auto item = RoutineChainItem::Create(host, std::move(body));
    if (chainHead) item->Start();
    return item;
}

// --- bodies ------------------------------------------------------------------------------

RoutineItem::Body Routines::LerpBody(sl::Component* host, float seconds, FloatAction action, Action onEnd,
                                     std::optional<Settings> settings) {
    const sl::Time* time = TimeOf(host);
    // Each call builds a new coroutine with its own copies of the callbacks and settings, so a
    // restart begins from a clean state.
    return [=] { return Interpolation(time, seconds, action, onEnd, settings.value_or(Settings{})); };
}

RoutineItem::Body Routines::LerpBody(sl::Component* host, float seconds, float from, float to, FloatAction action,
                                     Action onEnd, std::optional<Settings> settings) {
    FloatAction apply;
    // An empty action leaves apply empty, which Interpolation checks; wrapping it regardless would
    // throw when called. From 10 to 20, factor 0.25 passes 12.5.
    if (action) apply = [=](float f) { action(from + (to - from) * f); };
    return LerpBody(host, seconds, std::move(apply), std::move(onEnd), std::move(settings));
}

RoutineItem::Body Routines::LerpBody(sl::Component* host, float seconds, sl::Vec3 from, sl::Vec3 to,
                                     VectorAction action, Action onEnd, std::optional<Settings> settings) {
    FloatAction apply;
    if (action) apply = [=](float f) { action(from + (to - from) * f); };
    return LerpBody(host, seconds, std::move(apply), std::move(onEnd), std::move(settings));
}

RoutineItem::Body Routines::ScaleBody(sl::Component* host, sl::Transform* object, sl::Vec3 target, float seconds,
                                      Axis axis, Action onEnd, std::optional<Settings> settings) {
    const sl::Ref<sl::Transform> ref(object);
    // Read when the body is built, not when it starts: a chained element, or a restarted one,
    // begins from this scale even if the object has been scaled since.
    const sl::Vec3 from = object ? object->localScale() : sl::Vec3(1);
    VectorAction apply = [ref, axis](sl::Vec3 value) {
        // Reads the current scale again on each step, so another routine can drive the remaining
        // axes at the same time.
        if (sl::Transform* t = ref.Get()) t->SetLocalScale(WithAxes(t->localScale(), value, axis));
    };
    return LerpBody(host, seconds, from, target, std::move(apply), std::move(onEnd), std::move(settings));
}

// --- operations --------------------------------------------------------------------------

std::shared_ptr<RoutineItem> Routines::WaitAndDo(sl::Component* host, float seconds, Action action) {
    // The lambda is a plain factory, not a coroutine itself: it hands copies to the coroutine,
    // which then doesn't depend on the lambda's captures.
    return Launch(host, [=] { return WaitThenRun(seconds, action); });
}

std::shared_ptr<RoutineItem> Routines::DoAfterNextFrame(sl::Component* host, Action action) {
    return Launch(host, [=] { return NextFrameThenRun(action); });
}

std::shared_ptr<RoutineItem> Routines::Lerp(sl::Component* host, float seconds, FloatAction action, Action onEnd,
                                            std::optional<Settings> settings) {
    return Launch(host, LerpBody(host, seconds, std::move(action), std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineItem> Routines::Lerp(sl::Component* host, float seconds, float from, float to,
                                            FloatAction action, Action onEnd, std::optional<Settings> settings) {
    return Launch(host, LerpBody(host, seconds, from, to, std::move(action), std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineItem> Routines::Lerp(sl::Component* host, float seconds, sl::Vec3 from, sl::Vec3 to,
                                            VectorAction action, Action onEnd, std::optional<Settings> settings) {
    return Launch(host, LerpBody(host, seconds, from, to, std::move(action), std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineItem> Routines::ScaleTo(sl::Component* host, sl::Transform* object, sl::Vec3 target,
                                               float seconds, Axis axis, Action onEnd,
                                               std::optional<Settings> settings) {
    return Launch(host, ScaleBody(host, object, target, seconds, axis, std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineItem> Routines::ChangeAlpha(sl::Component* host, float seconds, sl::Graphic* graphic,
                                                   float alpha, Action onEnd, std::optional<Settings> settings) {
    sl::Color target = graphic ? graphic->color() : sl::Color::White();
    // Only alpha differs from the current colour, but the steps write the whole colour, so red,
    // green and blue are held at their values from this call.
    target.a = alpha;
    return ChangeColor(host, seconds, graphic, target, std::move(onEnd), std::move(settings));
}

std::shared_ptr<RoutineItem> Routines::ChangeColor(sl::Component* host, float seconds, sl::Graphic* graphic,
                                                   sl::Color target, Action onEnd, std::optional<Settings> settings) {
    const sl::Ref<sl::Graphic> ref(graphic);
    // Without a graphic the start value is never used, since the step finds no element; the timing
    // and onEnd still run.
    const sl::Color from = graphic ? graphic->color() : target;
    FloatAction apply = [ref, from, target](float f) {
        if (sl::Graphic* g = ref.Get()) g->SetColor(sl::LerpColor(from, target, f));
    };
    return Launch(host, LerpBody(host, seconds, std::move(apply), std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineItem> Routines::Repeat(sl::Component* host, int repetitions, float interval, IndexAction action,
                                              Action onEnd) {
    return Launch(host, [=] { return CountedRepeat(repetitions, interval, action, onEnd); });
}

std::shared_ptr<RoutineItem> Routines::Repeat(sl::Component* host, float interval, IndexAction action) {
    return Launch(host, [=] { return EndlessRepeat(interval, action); });
}

std::shared_ptr<RoutineChainItem> Routines::Lerp(sl::Component* host, bool chainHead, float seconds, FloatAction action,
                                                 Action onEnd, std::optional<Settings> settings) {
    return Chain(host, chainHead, LerpBody(host, seconds, std::move(action), std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineChainItem> Routines::Lerp(sl::Component* host, bool chainHead, float seconds, float from,
                                                 float to, FloatAction action, Action onEnd,
                                                 std::optional<Settings> settings) {
    return Chain(host, chainHead,
                 LerpBody(host, seconds, from, to, std::move(action), std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineChainItem> Routines::Lerp(sl::Component* host, bool chainHead, float seconds, sl::Vec3 from,
                                                 sl::Vec3 to, VectorAction action, Action onEnd,
                                                 std::optional<Settings> settings) {
    return Chain(host, chainHead,
                 LerpBody(host, seconds, from, to, std::move(action), std::move(onEnd), std::move(settings)));
}

std::shared_ptr<RoutineChainItem> Routines::ScaleTo(sl::Component* host, bool chainHead, sl::Transform* object,
                                                    sl::Vec3 target, float seconds, Axis axis, Action onEnd,
                                                    std::optional<Settings> settings) {
    // The body is built now even when the element waits for a predecessor, so its start scale is
    // already fixed here.
    return Chain(host, chainHead,
                 ScaleBody(host, object, target, seconds, axis, std::move(onEnd), std::move(settings)));
}
