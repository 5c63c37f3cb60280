#pragma once
#include "core/Event.h"
#include "core/SceneSingleton.h"
#include "platform/object/Math.h"
#include "platform/ui/EventHandlers.h"
#include "player/SwipeData.h"

namespace sl {
class Camera;
}

// The level's touch service. It sits on a full-screen touch surface of the UI (an Image with a
// stretched RectTransform on a Canvas), so it hears only the touches that no element above it
// takes, and turns them into press, release, drag and swipe events.
class InputSystem : public SceneSingleton<InputSystem>,
                    public sl::IPointerDownHandler,
                    public sl::IPointerUpHandler,
                    public sl::IDragHandler {
public:
    Event<> OnMouseDown;
    Event<> OnMouseUp;
    Event<sl::Vec2> OnMouseDrag;  // pixels moved since the previous drag notification
    Event<SwipeData> OnSwipe;

    // Shortest travel that counts as a swipe, as a fraction of the screen size.
    float _minSwipeDistance = 0.1f;

    // The main camera; looked up again when the one found at start is gone.
    sl::Camera* MainCamera();
    const SwipeData& LastSwipe() const { return _swipeData; }
    sl::Vec2 StartPosition() const { return _startPosition; }
    sl::Vec2 EndPosition() const { return _endPosition; }

    void OnPointerDown(const sl::PointerEventData& e) override;
    void OnPointerUp(const sl::PointerEventData& e) override;
    void OnDrag(const sl::PointerEventData& e) override;

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    void DetectSwipe();

    SwipeData _swipeData;
    sl::Ref<sl::Camera> _mainCamera;
    sl::Vec2 _startPosition{0, 0};
    sl::Vec2 _endPosition{0, 0};
};
