#pragma once
#include <string_view>

// Dominant direction of a swipe; the numbers are fixed (combat tables use them).
enum class SwipeType { Up = 0, Down = 1, Left = 2, Right = 3 };

// "Up", "Down", "Left" or "Right"; "" for a number outside the enum.
std::string_view SwipeTypeName(SwipeType type);
