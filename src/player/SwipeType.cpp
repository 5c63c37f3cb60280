/*
 * Maps each swipe direction to its fixed text name through a switch without a default.
 */
#include "player/SwipeType.h"

std::string_view SwipeTypeName(SwipeType type) {
    switch (type) {
        case SwipeType::Up: return "Up";
        case SwipeType::Down: return "Down";
        case SwipeType::Left: return "Left";
        case SwipeType::Right: return "Right";
    }
    return "";
}
