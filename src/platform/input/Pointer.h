#pragma once
#include <vector>

#include "platform/object/Math.h"

namespace sl {

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
    PointerAction action;
    Vec2 position;  // pixels, origin at the bottom-left of the screen
};

// The polled primary pointer (the finger, or the left mouse button).
class Pointer {
public:
    bool GetDown() const { return down_; }
    bool GetHeld() const { return held_; }
    bool GetUp() const { return up_; }
    Vec2 position() const { return position_; }
    // Events that reached the pointer this frame, in order (the UI event system reads them).
    const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

    // Front ends and scripts queue events between frames; the frame loop applies them.
    void Queue(const PointerEvent& e) { queued_.push_back(e); }
    void BeginFrame();

private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frameEvents_;
    Vec2 position_{0, 0};
    bool down_ = false, held_ = false, up_ = false;
};

}  // namespace sl
