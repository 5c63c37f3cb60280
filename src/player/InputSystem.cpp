/*
 * Turns pointer callbacks into press, drag, release and swipe events. A press stores the start
 * position, a release stores the end, and DetectSwipe() compares the two; the last direction and
 * type stay readable through LastSwipe().
 */
#include "player/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(InputSystem);

void InputSystem::Fields(sl::FieldSet& f) { f.Field("_minSwipeDistance", _minSwipeDistance); }

void InputSystem::Start() { _mainCamera.Reset(sl::Camera::Main(world())); }

sl::Camera* InputSystem::MainCamera() {
    if (!_mainCamera) _mainCamera.Reset(sl::Camera::Main(world()));
    return _mainCamera.Get();
}

void InputSystem::OnPointerDown(const sl::PointerEventData& e) {
    OnMouseDown.Invoke();
    _startPosition = e.position;
}

void InputSystem::OnDrag(const sl::PointerEventData& e) { OnMouseDrag.Invoke(e.delta); }

void InputSystem::OnPointerUp(const sl::PointerEventData& e) {
    OnMouseUp.Invoke();
    // The end position has to be stored before DetectSwipe() reads it.
    _endPosition = e.position;
    DetectSwipe();
}

void InputSystem::DetectSwipe() {
    const float width = static_cast<float>(time().screenWidth());
    const float height = static_cast<float>(time().screenHeight());
    if (width <= 0 || height <= 0) return;  // no screen yet: nothing can be measured against it
    const float dx = _endPosition.x - _startPosition.x;
    const float dy = _endPosition.y - _startPosition.y;
    const float nx = dx / width;
    const float ny = dy / height;
    _swipeData.Direction = {nx, ny};
    // The axes are compared as fractions of the screen, not in pixels. On a 1080 x 1920 screen a
    // move of 200 across and 300 up gives about 0.185 and 0.156, so it counts as Right.
    const float ax = std::fabs(nx), ay = std::fabs(ny);
    if (dx > 0 && ax > ay) {
        _swipeData.Type = SwipeType::Right;
    } else if (dx < 0 && ax > ay) {
        _swipeData.Type = SwipeType::Left;
    } else if (dy > 0 && ax < ay) {
        _swipeData.Type = SwipeType::Up;
    } else if (dy < 0 && ax < ay) {
        _swipeData.Type = SwipeType::Down;
    }  // a perfect diagonal keeps the previous type
    // Too short a move raises no event, though its direction and type have already been stored. At
    // 0.1, a width of 1080 needs 108 pixels.
    if (std::max(ax, ay) >= _minSwipeDistance) OnSwipe.Invoke(_swipeData);
}
