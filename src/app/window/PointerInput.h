#pragma once
#include <SDL.h>

#include <vector>

#include "platform/input/Pointer.h"

namespace stompline {

// Sizes needed to turn SDL coordinates into window pixels with y up.
struct PointerViewport {
    int windowWidth = 1, windowHeight = 1;      // SDL's window units (mouse events)
    int drawableWidth = 1, drawableHeight = 1;  // pixels (what the game sees as the screen)
};

// Makes the one finger of the game out of the left mouse button or the first touch: while one of
// them is down the other is ignored. Motion is reported only while held, as a finger would.
class PointerInput {
public:
    void Handle(const SDL_Event& e, const PointerViewport& vp, std::vector<sl::PointerEvent>& out);
    // Lifts a held finger (focus lost, window closing) at its last position.
    void Release(std::vector<sl::PointerEvent>& out);
    bool held() const { return source_ != Source::None; }

private:
    enum class Source { None, Mouse, Touch };
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    SDL_TouchID touch_ = 0;
    sl::Vec2 last_{0, 0};
};

}  // namespace stompline
