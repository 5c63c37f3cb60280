/*
 * Turns SDL mouse and finger events into one stream of Down, Move and Up in drawable pixels with y
 * up. source_ tells who holds the pointer: a Down is taken only while it is None, and Move and Up
 * only from the holder, so Downs and Ups alternate in the output. last_ keeps the latest reported
 * position, because Release has no event to read one from.
 */
#include "app/window/PointerInput.h"

#include <algorithm>

namespace stompline {

namespace {
// Mouse events come in window units, which can be larger than pixels on high-DPI displays: with an
// 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1099).
sl::Vec2 FromMouse(int x, int y, const PointerViewport& vp) {
    const float sx = static_cast<float>(vp.drawableWidth) / static_cast<float>(std::max(1, vp.windowWidth));
    const float sy = static_cast<float>(vp.drawableHeight) / static_cast<float>(std::max(1, vp.windowHeight));
    // Pixel rows counted from the bottom: the top row of the window is drawableHeight - 1.
    return {static_cast<float>(x) * sx, static_cast<float>(vp.drawableHeight) - 1.0f - static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions of the window counted from the top, so the window size
// plays no part: y = 0.25 of 1200 rows becomes 900.
sl::Vec2 FromTouch(float x, float y, const PointerViewport& vp) {
    const float w = static_cast<float>(vp.drawableWidth), h = static_cast<float>(vp.drawableHeight);
    return {std::clamp(x, 0.0f, 1.0f) * w, (1.0f - std::clamp(y, 0.0f, 1.0f)) * h};
}
}  // namespace

void PointerInput::Handle(const SDL_Event& e, const PointerViewport& vp, std::vector<sl::PointerEvent>& out) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthetic mouse events; the finger events handle those.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || source_ != Source::None)
                return;
            source_ = Source::Mouse;
            last_ = FromMouse(e.button.x, e.button.y, vp);
            out.push_back({sl::PointerAction::Down, last_});
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return;
            last_ = FromMouse(e.motion.x, e.motion.y, vp);
            out.push_back({sl::PointerAction::Move, last_});
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || source_ != Source::Mouse)
                return;
            source_ = Source::None;
            last_ = FromMouse(e.button.x, e.button.y, vp);
            out.push_back({sl::PointerAction::Up, last_});
            return;
        case SDL_FINGERDOWN:
            if (source_ != Source::None) return;
            source_ = Source::Touch;
            finger_ = e.tfinger.fingerId;
            touch_ = e.tfinger.touchId;
            last_ = FromTouch(e.tfinger.x, e.tfinger.y, vp);
            out.push_back({sl::PointerAction::Down, last_});
            return;
        case SDL_FINGERMOTION:
            // Both ids must match, so a second finger neither moves nor lifts the held one.
            if (source_ != Source::Touch || e.tfinger.fingerId != finger_ || e.tfinger.touchId != touch_) return;
            last_ = FromTouch(e.tfinger.x, e.tfinger.y, vp);
            out.push_back({sl::PointerAction::Move, last_});
            return;
        case SDL_FINGERUP:
            if (source_ != Source::Touch || e.tfinger.fingerId != finger_ || e.tfinger.touchId != touch_) return;
            source_ = Source::None;
            last_ = FromTouch(e.tfinger.x, e.tfinger.y, vp);
            out.push_back({sl::PointerAction::Up, last_});
            return;
        default: return;
    }
}

// Once source_ is None, the real button or finger release that may still follow is ignored, and so
// is a second call: one Down gets one Up.
void PointerInput::Release(std::vector<sl::PointerEvent>& out) {
    if (source_ == Source::None) return;
    source_ = Source::None;
    out.push_back({sl::PointerAction::Up, last_});
}

}  // namespace stompline
