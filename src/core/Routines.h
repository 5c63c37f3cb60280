#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "core/RoutineChainItem.h"
#include "core/RoutineItem.h"
#include "platform/object/Math.h"
#include "platform/tween/Curve.h"

namespace sl {
class Component;
class Graphic;
class Transform;
}  // namespace sl

// Timed routines on a host component: deferred actions, interpolations and repeats. Every
// operation builds the body, wraps it in a RoutineItem and (unless a chained overload says
// otherwise) starts it at once, so its first step runs inside the call. All waits are in game
// time: they slow down, speed up and halt with the global time scale. A routine stops for good
// when its host's object is deactivated or destroyed.
class Routines {
public:
    // Which components of a vector an operation changes.
    enum class Axis { X = 0, Y = 1, Z = 2, XY = 3, XZ = 4, YZ = 5, ALL = 6 };

    // Options of an interpolation routine. A record whose curve is left empty uses the straight
    // line from (0, 0) to (1, 1).
    struct Settings {
        bool invokeOnceBeforeDelay = false;  // apply the start value once before the delay
        float delay = 0;                     // seconds before the first cycle
        bool pingPong = false;               // after running forward, run back to the start
        bool repeat = false;                 // run cycles until stopped
        float interval = 0;                  // seconds after each cycle
        sl::Curve curve = LinearCurve();     // elapsed fraction -> interpolation factor
    };

    using Action = std::function<void()>;
    using FloatAction = std::function<void(float)>;
    using VectorAction = std::function<void(sl::Vec3)>;
    using IndexAction = std::function<void(int)>;

    // Identity: factor = fraction. A new curve on every call.
    static sl::Curve LinearCurve();
    // Cubic Hermite ease with flat ends: factor = 3f^2 - 2f^3.
    static sl::Curve EaseInOutCurve();

    // Runs the action once after the given seconds; zero or less still waits for a later frame.
    static std::shared_ptr<RoutineItem> WaitAndDo(sl::Component* host, float seconds, Action action);
    static std::shared_ptr<RoutineItem> DoAfterNextFrame(sl::Component* host, Action action);

    // Interpolation routines: the factor form passes curve(fraction), the typed forms
    // from + (to - from) * factor, unclamped.
    static std::shared_ptr<RoutineItem> Lerp(sl::Component* host, float seconds, FloatAction action, Action onEnd = {},
                                             std::optional<Settings> settings = {});
    static std::shared_ptr<RoutineItem> Lerp(sl::Component* host, float seconds, float from, float to,
                                             FloatAction action, Action onEnd = {},
                                             std::optional<Settings> settings = {});
    static std::shared_ptr<RoutineItem> Lerp(sl::Component* host, float seconds, sl::Vec3 from, sl::Vec3 to,
                                             VectorAction action, Action onEnd = {},
                                             std::optional<Settings> settings = {});
    // Local scale towards target on the chosen axes; the start is the scale at this call. Each step
    // keeps whatever the other axes hold at that moment.
    static std::shared_ptr<RoutineItem> ScaleTo(sl::Component* host, sl::Transform* object, sl::Vec3 target,
                                                float seconds, Axis axis, Action onEnd = {},
                                                std::optional<Settings> settings = {});
    // The element's colour from its colour at this call to that colour with the target alpha.
    static std::shared_ptr<RoutineItem> ChangeAlpha(sl::Component* host, float seconds, sl::Graphic* graphic,
                                                    float alpha, Action onEnd = {},
                                                    std::optional<Settings> settings = {});
    // The element's colour from its colour at this call to target, per channel and unclamped.
    static std::shared_ptr<RoutineItem> ChangeColor(sl::Component* host, float seconds, sl::Graphic* graphic,
                                                    sl::Color target, Action onEnd = {},
                                                    std::optional<Settings> settings = {});

    // Waits interval before each call (index 0, 1, ...), then calls onEnd right after the last.
    static std::shared_ptr<RoutineItem> Repeat(sl::Component* host, int repetitions, float interval, IndexAction action,
                                               Action onEnd = {});
    // Calls with 0 at once, then 1, 2, ... each after a further interval, until stopped.
    static std::shared_ptr<RoutineItem> Repeat(sl::Component* host, float interval, IndexAction action);

    // Chained forms: the element starts only when chainHead is true; otherwise it waits to be
    // linked (RoutineChainItem::Then) and started by its predecessor.
    static std::shared_ptr<RoutineChainItem> Lerp(sl::Component* host, bool chainHead, float seconds,
                                                  FloatAction action, Action onEnd = {},
                                                  std::optional<Settings> settings = {});
    static std::shared_ptr<RoutineChainItem> Lerp(sl::Component* host, bool chainHead, float seconds, float from,
                                                  float to, FloatAction action, Action onEnd = {},
                                                  std::optional<Settings> settings = {});
    static std::shared_ptr<RoutineChainItem> Lerp(sl::Component* host, bool chainHead, float seconds, sl::Vec3 from,
                                                  sl::Vec3 to, VectorAction action, Action onEnd = {},
                                                  std::optional<Settings> settings = {});
    static std::shared_ptr<RoutineChainItem> ScaleTo(sl::Component* host, bool chainHead, sl::Transform* object,
                                                     sl::Vec3 target, float seconds, Axis axis, Action onEnd = {},
                                                     std::optional<Settings> settings = {});

private:
    static RoutineItem::Body LerpBody(sl::Component* host, float seconds, FloatAction action, Action onEnd,
                                      std::optional<Settings> settings);
    static RoutineItem::Body LerpBody(sl::Component* host, float seconds, float from, float to, FloatAction action,
                                      Action onEnd, std::optional<Settings> settings);
    static RoutineItem::Body LerpBody(sl::Component* host, float seconds, sl::Vec3 from, sl::Vec3 to,
                                      VectorAction action, Action onEnd, std::optional<Settings> settings);
    static RoutineItem::Body ScaleBody(sl::Component* host, sl::Transform* object, sl::Vec3 target, float seconds,
                                       Axis axis, Action onEnd, std::optional<Settings> settings);
    static std::shared_ptr<RoutineItem> Launch(sl::Component* host, RoutineItem::Body body);
    static std::shared_ptr<RoutineChainItem> Chain(sl::Component* host, bool chainHead, RoutineItem::Body body);
};
