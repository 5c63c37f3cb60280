#pragma once
#include "platform/object/Math.h"

namespace sl {

class GameObject;

// What a pointer notification carries. Positions are screen pixels, origin at the bottom-left.
// The object pointers are valid for the duration of the call only.
struct PointerEventData {
    Vec2 position{0, 0};
    Vec2 delta{0, 0};                             // drags: movement since the previous drag notification (or the press)
    Vec2 pressPosition{0, 0};                     // where the press began
    GameObject* pointerPress = nullptr;           // element that took the press (gets up and click)
    GameObject* pointerDrag = nullptr;            // element that takes the drag
    GameObject* pointerCurrentRaycast = nullptr;  // topmost element under the pointer now
    bool dragging = false;
    bool eligibleForClick = false;
};

// Interfaces a component implements to hear the pointer through the event system.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace sl
