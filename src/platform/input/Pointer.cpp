#include "platform/input/Pointer.h"

namespace sl {

void Pointer::BeginFrame() {
    down_ = false;
    up_ = false;
    frameEvents_.swap(queued_);
    queued_.clear();
    for (const PointerEvent& e : frameEvents_) {
        position_ = e.position;
        switch (e.action) {
            case PointerAction::Down:
                // A press and release inside one frame still reads as both.
                down_ = true;
                held_ = true;
                break;
            case PointerAction::Up:
                if (held_ || down_) up_ = true;
                held_ = false;
                break;
            case PointerAction::Move: break;
        }
    }
}

}  // namespace sl
