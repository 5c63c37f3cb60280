/*
 * Checks where elements land on the screen for given anchors, pivots, sizes, scales and rotations,
 * and how the canvas scale follows the screen size. Coordinates start at the bottom left with y
 * pointing up, and the fixture's screen is 1080 x 1920 at scale 1. The tests change fields and
 * read ScreenRect straight away without a Tick, so reading has to bring the layout up to date.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"

namespace {

using sl::Rect;
using sl::Vec2;

// Compares the four edges, not position and size. The trace names the case, since a failure is
// reported at a line in this helper that all callers share.
void ExpectRect(const Rect& r, float x0, float y0, float x1, float y1, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.x, x0, 1e-3f);
    EXPECT_NEAR(r.y, y0, 1e-3f);
    EXPECT_NEAR(r.xMax(), x1, 1e-3f);
    EXPECT_NEAR(r.yMax(), y1, 1e-3f);
}

class UiLayout : public uitest::UiWorld {};

TEST_F(UiLayout, AnchorsPivotAndSizeInNestedRects) {
    // Panel 400 x 300, its centre 100 right and 200 below the canvas centre (540, 960).
    auto& panel = Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {400, 300});
    // The size adds to the span between the anchors, and the position moves the pivot from its
    // anchor point. In the panel (440 to 840, 610 to 910), the stretched case is 400 - 20 = 380
    // wide and centred on 640, so 450 to 830. The badge's top-right pivot goes from (840, 910) to
    // (830, 900), and its 50 x 50 extend left and down from there.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        float x0, y0, x1, y1;
    } cases[] = {
        {"corner badge", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, 780, 850, 830, 900},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, 450, 630, 830, 890},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, 440, 850, 840, 910},
        {"left half, shifted", {0, 0}, {0.5f, 1}, {0, 0}, {10, 5}, {0, 0}, 450, 615, 650, 915},
        {"bottom-centre point", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {100, 40}, 590, 630, 690, 670},
    };
    for (const Case& c : cases) {
        auto& child = Element(c.name, &panel, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        ExpectRect(child.GetComponent<sl::RectTransform>()->ScreenRect(), c.x0, c.y0, c.x1, c.y1, c.name);
    }
    ExpectRect(panel.GetComponent<sl::RectTransform>()->ScreenRect(), 440, 610, 840, 910, "panel");
}

TEST_F(UiLayout, StretchedRectFollowsTheParentAndTheScreen) {
    // The width is 1080 - 100 = 980, centred, which gives 50 to 1030. The top edge is 1920 - 40 =
    // 1880, and the bar is 120 high.
    auto& bar = Element("Bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-100, 120});
    auto* rt = bar.GetComponent<sl::RectTransform>();
    ExpectRect(rt->ScreenRect(), 50, 1760, 1030, 1880, "reference screen");

    // A taller phone with the width matched: the bar keeps to the top edge and the full width.
    canvas->matchWidthOrHeight = 0;
    world.time().SetScreenSize(1080, 2340);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    // At scale 1 the canvas is now 2340 units high, so the bar's top edge is at 2340 - 40 = 2300.
    ExpectRect(rt->ScreenRect(), 50, 2180, 1030, 2300, "tall screen");

    // Half the pixels: everything in screen pixels halves.
    world.time().SetScreenSize(540, 960);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    ExpectRect(rt->ScreenRect(), 25, 880, 515, 940, "half-size screen");
}

TEST_F(UiLayout, ScaleModesFitTheReferenceResolution) {
    world.time().SetScreenSize(1920, 1080);  // a landscape desktop window
    canvas->screenMatchMode = sl::ScreenMatchMode::Expand;
    // The width ratio is 1920 / 1080 and the height ratio 1080 / 1920. Expand takes the smaller,
    // so the canvas is at least the reference size on both axes, here about 3413 x 1920. Shrink
    // below takes the larger.
    EXPECT_NEAR(canvas->scaleFactor(), 1080.0f / 1920.0f, 1e-5f);
    EXPECT_GE(canvas->size().x, 1080.0f - 1e-3f);
    EXPECT_NEAR(canvas->size().y, 1920.0f, 1e-2f);
    canvas->screenMatchMode = sl::ScreenMatchMode::Shrink;
    EXPECT_NEAR(canvas->scaleFactor(), 1920.0f / 1080.0f, 1e-5f);
    canvas->screenMatchMode = sl::ScreenMatchMode::MatchWidthOrHeight;
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-5f);  // geometric mean of 16/9 and 9/16
    world.time().SetScreenSize(0, 0);                 // minimised: stays finite
    // A screen without pixels gives no usable ratio, so the factor falls back to 1.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(UiLayout, TransformScaleScalesAroundThePivotAndCarriesChildren) {
    auto& button = Element("Button", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& icon = Element("Icon", &button, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {20, 20});
    button.transform().SetLocalScale({1.5f, 1.5f, 1});
    // The 200 x 100 button grows to 300 x 150 around its centre (540, 960). The icon sits in its
    // bottom-left corner, so it moves out to (390, 885) and grows from 20 to 30.
    ExpectRect(button.GetComponent<sl::RectTransform>()->ScreenRect(), 390, 885, 690, 1035, "popped button");
    ExpectRect(icon.GetComponent<sl::RectTransform>()->ScreenRect(), 390, 885, 420, 915, "icon in the popped button");

    auto& corner = Element("Corner", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    corner.transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(corner.GetComponent<sl::RectTransform>()->ScreenRect(), 100, 100, 200, 150, "bottom-left pivot");

    // Scaled to nothing: no point maps back into it.
    button.transform().SetLocalScale({0, 0, 1});
    // The point is the pivot itself, the one spot that scaling leaves in place, and even that must
    // miss.
    EXPECT_FALSE(button.GetComponent<sl::RectTransform>()->ContainsScreenPoint({540, 960}));
}

TEST_F(UiLayout, RotationTurnsTheRectAroundThePivot) {
    auto& bar = Element("Bar", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 20});
    bar.transform().SetLocalEulerAngles({0, 0, 90});
    auto* rt = bar.GetComponent<sl::RectTransform>();
    ExpectRect(rt->ScreenRect(), 530, 760, 550, 1160, "upright bar");
    // These two points tell the turned bar from the unturned one: the first lies inside after the
    // turn alone, the second inside before it alone.
    EXPECT_TRUE(rt->ContainsScreenPoint({540, 1100}));
    EXPECT_FALSE(rt->ContainsScreenPoint({700, 960}));
}

TEST_F(UiLayout, LocalPositionAndAnchoredPositionStayInStep) {
    auto& panel = Element("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& hand = Element("Hand", &panel, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {50, 50});
    auto* rt = hand.GetComponent<sl::RectTransform>();
    ExpectRect(rt->ScreenRect(), 955, 75, 1005, 125, "placed by anchors");
    // Pivot offset from the panel's centre.
    EXPECT_FLOAT_EQ(hand.transform().localPosition().x, 440.0f);
    EXPECT_FLOAT_EQ(hand.transform().localPosition().y, -860.0f);

    // A local move (what a tween does) moves the element and its anchored position.
    hand.transform().SetLocalPosition({400, -800, 0});
    // The local move was (-40, +60) from (440, -860), and the same step applied to (-100, 100)
    // gives this value.
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-140, 160));
    ExpectRect(rt->ScreenRect(), 915, 135, 965, 185, "moved through the transform");

    // A new parent size keeps the anchored position.
    panel.GetComponent<sl::RectTransform>()->sizeDelta = {-200, 0};
    // The panel now ends at x 980 instead of 1080, so the pivot sits at 980 - 140 = 840 and the
    // rect reaches 25 to each side.
    ExpectRect(rt->ScreenRect(), 815, 135, 865, 185, "narrower parent");
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-140, 160));

    // A pivot change keeps the pivot where it is, so the rect slides (the hint's hand moves so).
    rt->pivot = {0, 0.5f};
    // The pivot stays at x 840 but is now the rect's left edge, so the rect covers 840 to 890.
    ExpectRect(rt->ScreenRect(), 840, 135, 890, 185, "pivot moved left");
}

TEST_F(UiLayout, CanvasRootCoversTheScreenWhateverItsFieldsSay) {
    auto* root = canvas->GetComponent<sl::RectTransform>();
    ASSERT_NE(root, nullptr);  // every canvas gets one
    root->sizeDelta = {10, 10};
    ExpectRect(root->ScreenRect(), 0, 0, 1080, 1920, "root");
}

}  // namespace
