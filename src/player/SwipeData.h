#pragma once
#include "platform/object/Math.h"
#include "player/SwipeType.h"

// One recognised swipe: its dominant direction and the finger's travel from press to release,
// x as a fraction of the screen width and y of the screen height (y grows upwards).
struct SwipeData {
    SwipeType Type = SwipeType::Up;
    sl::Vec2 Direction{0, 0};
};
