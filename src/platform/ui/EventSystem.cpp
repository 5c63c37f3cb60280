/*
 * Turns pointer events into down, up, click and drag calls on UI components. A press casts a ray
 * through the canvases and fixes two targets, one for the press and one for the drag, which hold
 * until the release or until a drag takes the gesture over. Moves and the release act on those
 * targets, not on whatever lies under the pointer by then. Handlers are called through Send, which
 * asks Accepts about each component just before its call.
 */
#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/input/Pointer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace sl {

namespace {

// Does not ask whether the component is interactable: a locked button is still found as the
// target, and Send then skips it, so the press does not fall to a parent.
template <class... I>
bool HasHandler(const GameObject& o) {
    for (const auto& up : o.components()) {
        const Component* c = up.get();
        if (!c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
        if ((dynamic_cast<const I*>(c) || ...)) return true;
    }
    return false;
}

// The object from `from` up its parents that first has an enabled handler of one of the kinds.
template <class... I>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler<I...>(t->gameObject())) return &t->gameObject();
    }
    return nullptr;
}

GameObject* FindPressHandler(GameObject* from) {
    return FindHandler<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(from);
}

GameObject* FindDragHandler(GameObject* from) {
    return FindHandler<IBeginDragHandler, IDragHandler, IEndDragHandler>(from);
}

template <class I, class F>
void Send(World& world, GameObject* target, const char* what, F&& call) {
    if (!target || !target->activeInHierarchy()) return;
    // Copy: a handler may add components to its object.
    std::vector<Component*> list;
    for (const auto& up : target->components()) list.push_back(up.get());
    for (Component* c : list) {
        I* h = dynamic_cast<I*>(c);
        // Asked anew for each component, since an earlier handler may have disabled this one or
        // locked its group.
        if (!h || !EventSystem::Accepts(*c)) continue;
        world.Guard(c, what, [&] { call(*h); });
    }
}

}  // namespace

GameObject* EventSystem::PressTargetAt(const Vec2& screen) const { return FindPressHandler(Raycast(screen).object); }

bool EventSystem::Accepts(const Component& c) {
    if (!c.isActiveAndEnabled() || c.IsDestroyPending()) return false;
    if (const auto* s = dynamic_cast<const Selectable*>(&c); s && !s->interactable) return false;
    return CanvasGroup::Effective(c.gameObject()).interactable;
}

RaycastResult EventSystem::Raycast(const Vec2& screen) const {
    RaycastResult best;
    for (Canvas* canvas : Canvas::RootsInDrawOrder(world())) {
        const Vec2 p = canvas->ScreenToCanvas(screen);
        canvas->Visit([&](const UiNode& n) {
            // Skips this node alone; the walk goes on to its children, where a group that ignores
            // its parents may block raycasts again.
            if (!n.blocksRaycasts) return;
            for (const auto& up : n.object->components()) {
                auto* g = dynamic_cast<Graphic*>(up.get());
                if (!g || !g->raycastTarget || !g->enabled() || g->IsDestroyPending()) continue;
                if (n.layout.ContainsCanvasPoint(p)) best = {n.object, g, canvas};  // later ones lie on top
            }
        });
    }
    return best;
}

void EventSystem::Run(FramePhase, float) {
    if (!enabled) {
        // Runs every frame while switched off; with no press target it does nothing.
        ClearPressedState(pressTarget_.Get());
        pressed_ = dragging_ = eligibleForClick_ = false;
        pressTarget_.Reset();
        dragTarget_.Reset();
        return;
    }
    for (const PointerEvent& e : world().pointer().frameEvents()) Process(e);
}

void EventSystem::Process(const PointerEvent& e) {
    switch (e.action) {
        case PointerAction::Down: Press(e.position); break;
        case PointerAction::Move: Move(e.position); break;
        case PointerAction::Up: Release(e.position, true); break;
    }
}

PointerEventData EventSystem::Data(const Vec2& p, GameObject* over) const {
    PointerEventData d;
    d.position = p;
    d.delta = delta_;
    d.pressPosition = pressPosition_;
    d.pointerPress = pressTarget_.Get();
    d.pointerDrag = dragTarget_.Get();
    d.pointerCurrentRaycast = over;
    d.dragging = dragging_;
    d.eligibleForClick = eligibleForClick_;
    return d;
}

void EventSystem::ClearPressedState(GameObject* target) {
    if (!target) return;
    // Set directly, not through an event, so a control that was locked during the press and hears
    // no up call is still let go.
    for (Selectable* s : target->GetComponents<Selectable>()) s->pressed_ = false;
}

void EventSystem::Press(const Vec2& p) {
    if (pressed_) Release(position_, false);  // a release went missing: end that press, no click
    GameObject* hit = Raycast(p).object;
    pressed_ = true;
    dragging_ = false;
    eligibleForClick_ = true;
    pressPosition_ = position_ = lastDragPosition_ = p;
    delta_ = {0, 0};
    // Searched separately from the same hit: for a button inside a draggable list, the press goes
    // to the button and the drag to the list.
    pressTarget_.Reset(FindPressHandler(hit));
    dragTarget_.Reset(FindDragHandler(hit));
    const PointerEventData d = Data(p, hit);
    Send<IPointerDownHandler>(world(), pressTarget_.Get(), "OnPointerDown",
                              [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(const Vec2& p) {
    position_ = p;
    if (!pressed_) return;
    GameObject* drag = dragTarget_.Get();
    if (!drag) return;
    if (!dragging_) {
        // Reaching the threshold is enough: at 10, a travel of 9.9 pixels waits and 10 starts the
        // drag.
        if (glm::distance(p, pressPosition_) < dragThreshold) return;
        dragging_ = true;
        // When one element takes both, it keeps its press and may still be clicked after the drag.
        if (GameObject* press = pressTarget_.Get(); press && press != drag) {
            // The drag takes the gesture over: the pressed element is let go without a click.
            const PointerEventData up = Data(p, nullptr);
            Send<IPointerUpHandler>(world(), press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
            ClearPressedState(press);
            pressTarget_.Reset();
            eligibleForClick_ = false;
        }
        // lastDragPosition_ is still the press point here, so the first delta holds the whole
        // travel: a press at (100, 100), a move to (100, 106) and one to (100, 115) give (0, 15).
        delta_ = p - lastDragPosition_;
        lastDragPosition_ = p;
        const PointerEventData d = Data(p, Raycast(p).object);
        Send<IBeginDragHandler>(world(), drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        Send<IDragHandler>(world(), drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
        return;
    }
    if (p == lastDragPosition_) return;
    delta_ = p - lastDragPosition_;
    lastDragPosition_ = p;
    const PointerEventData d = Data(p, Raycast(p).object);
    Send<IDragHandler>(world(), drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(const Vec2& p, bool allowClick) {
    if (!pressed_) return;
    // May itself start the drag when the pointer went past the threshold with no move event
    // between.
    Move(p);  // travel since the last event reaches the drag first
    GameObject* hit = Raycast(p).object;
    delta_ = {0, 0};
    const PointerEventData d = Data(p, hit);
    GameObject* press = pressTarget_.Get();
    GameObject* drag = dragging_ ? dragTarget_.Get() : nullptr;
    // Cleared before any handler runs, so a handler sees the press as over and a new press it
    // starts is not wiped; the locals and d keep what the calls below need.
    pressed_ = dragging_ = eligibleForClick_ = false;
    pressTarget_.Reset();
    dragTarget_.Reset();
    if (press) {
        Send<IPointerUpHandler>(world(), press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        ClearPressedState(press);
        // Compares the handler found from the hit, so a release over a child such as a button's
        // label still clicks the button.
        if (allowClick && d.eligibleForClick && FindPressHandler(hit) == press) {
            Send<IPointerClickHandler>(world(), press, "OnPointerClick",
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
    }
    // Sent only if the drag really began, and after the up and click calls.
    if (drag) Send<IEndDragHandler>(world(), drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

}  // namespace sl
