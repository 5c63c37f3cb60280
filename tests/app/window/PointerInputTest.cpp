/*
 * Feeds hand-built SDL mouse and finger events to a PointerInput and checks the Down, Move and Up
 * events it appends to a vector. The expected positions are in drawable pixels with y counted from
 * the bottom. Each test keeps one PointerInput for its whole sequence, because whether an event
 * counts depends on the press before it. The size checks on the vector prove that ignored events
 * add nothing.
 */
#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include "app/window/PointerInput.h"

using sl::PointerAction;
using stompline::PointerInput;
using stompline::PointerViewport;

namespace {

// SDL_Event is a union, so the branch fills the member that matches the type. The motion's button
// state stays zero, so a drag is recognised from the earlier press, not from the motion event
// itself.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Finger coordinates are fractions of the window counted from the top, not pixels as for the
// mouse.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = 7;
    return e;
}

// Window size, then drawable size; equal here, so mouse coordinates are not scaled.
PointerViewport Portrait() { return {540, 960, 540, 960}; }

}  // namespace

TEST(WindowPointer, LeftButtonIsTheFingerWithYUp) {
    PointerInput in;
    std::vector<sl::PointerEvent> out;
    in.Handle(Mouse(SDL_MOUSEMOTION, 10, 10), Portrait(), out);  // hovering is not a finger
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), Portrait(), out);
    in.Handle(Mouse(SDL_MOUSEMOTION, 270, 480), Portrait(), out);
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), Portrait(), out);
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 539, 959), Portrait(), out);
    in.Handle(Mouse(SDL_MOUSEMOTION, 100, 100), Portrait(), out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].action, PointerAction::Down);
    EXPECT_EQ(out[0].position, sl::Vec2(0, 959));  // the top-left pixel
    EXPECT_EQ(out[1].action, PointerAction::Move);
    // Mouse rows flip as height - 1 - y: 959 - 480 = 479.
    EXPECT_EQ(out[1].position, sl::Vec2(270, 479));
    EXPECT_EQ(out[2].action, PointerAction::Up);
    EXPECT_EQ(out[2].position, sl::Vec2(539, 0));  // the bottom-right pixel
    EXPECT_FALSE(in.held());
}

TEST(WindowPointer, HighDensityWindowsReportDrawablePixels) {
    PointerInput in;
    std::vector<sl::PointerEvent> out;
    const PointerViewport retina{540, 960, 1080, 1920};
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), retina, out);
    ASSERT_EQ(out.size(), 1u);
    // Scaling comes before the flip: y 200 doubles to 400, then 1919 - 400 = 1519.
    EXPECT_EQ(out[0].position, sl::Vec2(200, 1919 - 400));
}

TEST(WindowPointer, TouchesDriveTheFingerAndTheirMouseCopiesAreIgnored) {
    PointerInput in;
    std::vector<sl::PointerEvent> out;
    in.Handle(Finger(SDL_FINGERDOWN, 0.25f, 0.25f), Portrait(), out);
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), Portrait(), out);
    in.Handle(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2), Portrait(), out);  // a second finger
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), Portrait(), out);       // the mouse while a finger is down
    in.Handle(Finger(SDL_FINGERMOTION, 0.9f, 0.9f, 2), Portrait(), out);
    in.Handle(Finger(SDL_FINGERMOTION, 0.5f, 0.5f), Portrait(), out);
    in.Handle(Finger(SDL_FINGERUP, 0.9f, 0.9f, 2), Portrait(), out);
    in.Handle(Finger(SDL_FINGERUP, 1.5f, -0.5f), Portrait(), out);  // outside the window: clamped
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].action, PointerAction::Down);
    // Touches flip without the one-pixel step: 0.25 * 540 = 135 and (1 - 0.25) * 960 = 720.
    EXPECT_EQ(out[0].position, sl::Vec2(135, 720));
    EXPECT_EQ(out[1].action, PointerAction::Move);
    EXPECT_EQ(out[1].position, sl::Vec2(270, 480));
    EXPECT_EQ(out[2].action, PointerAction::Up);
    // Clamped to the fractions (1, 0), which lands on the full size, one past the last pixel a
    // mouse reaches.
    EXPECT_EQ(out[2].position, sl::Vec2(540, 960));
}

TEST(WindowPointer, ReleaseLiftsAHeldFingerOnce) {
    PointerInput in;
    std::vector<sl::PointerEvent> out;
    in.Release(out);
    EXPECT_TRUE(out.empty());
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Portrait(), out);
    in.Handle(Mouse(SDL_MOUSEMOTION, 30, 40), Portrait(), out);
    in.Release(out);
    in.Release(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].action, PointerAction::Up);
    // Release is given no position, so the Up repeats the last move: 959 - 40 = 919.
    EXPECT_EQ(out[2].position, sl::Vec2(30, 919));
    // A button-up after focus came back belongs to no press.
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 40), Portrait(), out);
    EXPECT_EQ(out.size(), 3u);
}

#endif
