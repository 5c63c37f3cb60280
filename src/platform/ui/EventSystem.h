#pragma once
#include "platform/loop/WorldSystem.h"
#include "platform/object/Object.h"
#include "platform/ui/EventHandlers.h"

namespace sl {

class Canvas;
class Component;
class GameObject;
class Graphic;
struct PointerEvent;

struct RaycastResult {
    GameObject* object = nullptr;  // object of the graphic hit
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

// Hands the frame's pointer events to the UI: the press to the element under the pointer (the
// topmost raycast target: later siblings and children lie over earlier ones, higher canvas sort
// orders over lower), up and click to the element that took the press (click only when released
// over it), and drags to the drag handler found from the pressed element up its parents.
// An element whose handler is not interactable (a button, or a canvas group over it) still takes
// the hit but hears nothing; a canvas group that does not block raycasts lets the pointer through.
class EventSystem : public WorldSystem {
public:
    explicit EventSystem(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::PointerDispatch; }
    void Run(FramePhase phase, float deltaTime) override;

    // Screen pixels the pointer must travel from the press before a drag begins.
    float dragThreshold = 10;
    // Off: pointer events reach no element (a press in progress is dropped without events).
    bool enabled = true;

    // Topmost raycast target under a screen point (pixels, origin bottom-left).
    RaycastResult Raycast(const Vec2& screen) const;
    // The element a press at this screen point would go to (the raycast hit or the first parent
    // with a press handler), or null.
    GameObject* PressTargetAt(const Vec2& screen) const;
    // Whether the event system hands events to this component now (active, enabled, interactable).
    static bool Accepts(const Component& c);

    bool pointerPressed() const { return pressed_; }
    GameObject* pressTarget() const { return pressTarget_.Get(); }
    GameObject* dragTarget() const { return dragTarget_.Get(); }
    bool dragging() const { return dragging_; }

    // One event, as the frame would hand it on (front ends and tests may feed events directly).
    void Process(const PointerEvent& e);

private:
    void Press(const Vec2& p);
    void Move(const Vec2& p);
    void Release(const Vec2& p, bool allowClick);
    PointerEventData Data(const Vec2& p, GameObject* over) const;
    void ClearPressedState(GameObject* target);

    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Ref<GameObject> pressTarget_;
    Ref<GameObject> dragTarget_;
    Vec2 pressPosition_{0, 0};
    Vec2 position_{0, 0};
    Vec2 lastDragPosition_{0, 0};
    Vec2 delta_{0, 0};
};

}  // namespace sl
