#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerTestWorld.h"
#include "platform/camera/Camera.h"
#include "player/InputSystem.h"
#include "player/PlayerInputHandler.h"

using namespace playertest;

namespace {

// The run track's canvas covers the 1080 x 1920 screen; its pause button takes the top-right
// 200 x 200 pixels.
class TouchInput : public PlayerWorld {
protected:
    void SetUp() override {
        ASSERT_NE(Load("run_track.json"), nullptr);
        // The run driver would steer the runner; these tests read the handlers themselves.
        Find<PlayerTestDriver>("Player")->active = false;
        input = InputSystem::Instance();
        ASSERT_NE(input, nullptr);
        input->OnMouseDown.Subscribe(this, [this] { events.push_back("down"); });
        input->OnMouseUp.Subscribe(this, [this] { events.push_back("up"); });
        input->OnMouseDrag.Subscribe(this, [this](sl::Vec2 d) { drags.push_back(d); });
        input->OnSwipe.Subscribe(this, [this](SwipeData s) { swipes.push_back(s); });
        Frame();
    }

    // Press, travel in four frames, release: the way a finger swipes.
    void Swipe(sl::Vec2 from, sl::Vec2 to) {
        Press(from.x, from.y);
        Frame();
        for (int i = 1; i <= 4; ++i) {
            const sl::Vec2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
            MoveTo(p.x, p.y);
            Frame();
        }
        Release(to.x, to.y);
        Frame();
    }

    InputSystem* input = nullptr;
    std::vector<std::string> events;
    std::vector<sl::Vec2> drags;
    std::vector<SwipeData> swipes;
};

TEST_F(TouchInput, SwipesAreClassifiedByTheirDominantTravel) {
    struct Case {
        const char* name;
        sl::Vec2 travel;  // fractions of the screen width and height
        bool swipe;
        SwipeType type;
    };
    const Case cases[] = {
        {"30 % left, 10 % up", {-0.3f, 0.1f}, true, SwipeType::Left},
        {"right", {0.25f, -0.05f}, true, SwipeType::Right},
        {"up", {0.05f, 0.2f}, true, SwipeType::Up},
        {"down", {-0.02f, -0.15f}, true, SwipeType::Down},
        {"5 % right is no swipe", {0.05f, 0.0f}, false, SwipeType::Right},
        {"exactly the minimum counts", {0.0f, -0.1f}, true, SwipeType::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swipes.clear();
        events.clear();
        const sl::Vec2 from{540, 900};
        Swipe(from, from + sl::Vec2(c.travel.x * 1080.0f, c.travel.y * 1920.0f));
        EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
        ASSERT_EQ(swipes.size(), c.swipe ? 1u : 0u);
        if (!c.swipe) continue;
        EXPECT_EQ(swipes[0].Type, c.type) << SwipeTypeName(swipes[0].Type);
        EXPECT_NEAR(swipes[0].Direction.x, c.travel.x, 1e-5f);
        EXPECT_NEAR(swipes[0].Direction.y, c.travel.y, 1e-5f);
    }
}

TEST_F(TouchInput, ATapRaisesPressAndReleaseButNoSwipe) {
    Press(500, 700);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    Release(503, 702);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(swipes.empty());
    EXPECT_EQ(input->StartPosition(), sl::Vec2(500, 700));
    EXPECT_EQ(input->EndPosition(), sl::Vec2(503, 702));
}

TEST_F(TouchInput, APerfectDiagonalKeepsThePreviousType) {
    Swipe({540, 900}, {540, 1300});             // up
    Swipe({540, 900}, {540 + 216, 900 - 384});  // 20 % right and 20 % down
    ASSERT_EQ(swipes.size(), 2u);
    EXPECT_EQ(swipes[1].Type, SwipeType::Up);
    EXPECT_NEAR(swipes[1].Direction.x, 0.2f, 1e-5f);
    EXPECT_NEAR(swipes[1].Direction.y, -0.2f, 1e-5f);
}

TEST_F(TouchInput, DragsReportPixelsSinceThePreviousDragAndAddUpToTheTravel) {
    Swipe({300, 500}, {700, 420});
    ASSERT_FALSE(drags.empty());
    sl::Vec2 sum{0, 0};
    for (const auto& d : drags) sum += d;
    EXPECT_NEAR(sum.x, 400, 1e-3f);
    EXPECT_NEAR(sum.y, -80, 1e-3f);
    EXPECT_NEAR(drags.back().x, 100, 1e-3f);  // the last frame's movement alone
}

TEST_F(TouchInput, AButtonAboveTheSurfaceTakesTheTouch) {
    Swipe({1000, 1850}, {500, 1850});  // starts on the pause button
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(drags.empty());
    EXPECT_TRUE(swipes.empty());
}

TEST_F(TouchInput, TheMainCameraIsFoundAgainWhenItIsReplaced) {
    sl::GameObject* first = scene->Find("Main Camera");
    EXPECT_EQ(input->MainCamera(), first->GetComponent<sl::Camera>());
    world.Destroy(first);
    Frame();
    auto& second = scene->CreateGameObject("Second Camera").AddComponent<sl::Camera>();
    EXPECT_EQ(input->MainCamera(), &second);
}

// The polled pointer: x is the horizontal travel of this frame in screen widths.
class SteeringValue : public PlayerWorld {
protected:
    void SetUp() override {
        ASSERT_NE(Load("run_track.json"), nullptr);
        Find<PlayerTestDriver>("Player")->active = false;
        handler = Find<PlayerInputHandler>("Player");
        ASSERT_NE(handler, nullptr);
        handler->maxInputPerFrame = 0.05f;
    }
    // One frame, reading the handler as the player root does.
    sl::Vec3 Step(sl::Vec3* limited = nullptr) {
        Frame();
        const sl::Vec3 in = handler->GetInput();
        const sl::Vec3 lim = handler->GetLimitedInput();
        if (limited) *limited = lim;
        return in;
    }
    PlayerInputHandler* handler = nullptr;
};

TEST_F(SteeringValue, PressRestAndReleaseFramesSteerNothing) {
    Press(400, 600);
    EXPECT_EQ(Step().x, 0.0f);
    EXPECT_EQ(Step().x, 0.0f);  // resting finger
    MoveTo(670, 640);           // a quarter of the width to the right, and some up
    const sl::Vec3 moved = Step();
    EXPECT_FLOAT_EQ(moved.x, 0.25f);
    EXPECT_EQ(moved.y, 0.0f);
    EXPECT_EQ(moved.z, 0.0f);
    EXPECT_EQ(Step().x, 0.0f);  // resting again
    MoveTo(700, 640);
    Release(700, 640);  // travel in the release frame is dropped
    EXPECT_EQ(Step().x, 0.0f);
    EXPECT_EQ(handler->previousPosition(), sl::Vec3(0.0f));
    EXPECT_EQ(Step().x, 0.0f);  // no finger
}

TEST_F(SteeringValue, TheLimitedValueIsClampedAndRemembered) {
    Press(400, 600);
    Step();
    MoveTo(400 + 0.2f * 1080, 600);
    sl::Vec3 limited;
    const sl::Vec3 in = Step(&limited);
    EXPECT_FLOAT_EQ(in.x, 0.2f);
    EXPECT_FLOAT_EQ(limited.x, 0.05f);
    EXPECT_FLOAT_EQ(handler->touchInput().x, 0.05f);
    MoveTo(400, 600);
    Step(&limited);
    EXPECT_FLOAT_EQ(limited.x, -0.05f);
}

TEST_F(SteeringValue, TheButtonDoesNotShieldThePolledPointer) {
    // The two readers are independent: a drag that starts on a button still steers.
    Press(1000, 1850);
    Step();
    MoveTo(1000 - 108, 1850);
    EXPECT_FLOAT_EQ(Step().x, -0.1f);
}

}  // namespace
