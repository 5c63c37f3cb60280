/*
 * Checks that screen insets shrink the area in which the canvas lays out, and that elements with
 * bleed still reach the screen's real edges. The first test works on a bare Time object, the
 * others on a whole canvas on a phone with insets at top and bottom. Expected values mix two
 * measures: insets are in screen pixels, while positions and sizes are in canvas units and are
 * multiplied by s.
 */
#include <gtest/gtest.h>

#include <map>

#include "UiTestUtil.h"

namespace {

using sl::Rect;
using sl::Vec2;

void ExpectPixels(const Rect& r, float x0, float y0, float x1, float y1, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.x, x0, 1e-2f);
    EXPECT_NEAR(r.y, y0, 1e-2f);
    EXPECT_NEAR(r.xMax(), x1, 1e-2f);
    EXPECT_NEAR(r.yMax(), y1, 1e-2f);
}

// A phone 1170 x 2532 pixels with a notch (141 px at the top) and a home bar (102 px below): the
// canvas keeps the screen's width (1080 units, so 1.0833 px a unit) and lays out in the rest.
class UiSafeArea : public uitest::UiWorld {
public:
    // The base class sets up the world and canvas first, then the phone's screen replaces the
    // default one. Insets are given as left, top, right, bottom.
    void SetUp() override {
        uitest::UiWorld::SetUp();
        world.time().SetScreenSize(1170, 2532);
        world.time().SetSafeAreaInsets({0, 141, 0, 102});
    }
};

TEST(SafeArea, InsetsLeaveTheRestOfTheScreenAndNeverAllOfIt) {
    sl::Time t;
    t.SetScreenSize(1000, 2000);
    // Top and bottom insets swap sides in the result because y points up: a top of 120 and a
    // bottom of 80 leave y 80 to 1880. Insets that add up to the full width or more, such as 600 +
    // 400 on 1000, are dropped so that the area never becomes empty.
    struct Case {
        sl::ScreenInsets insets;
        float x0, y0, x1, y1;
    } cases[] = {
        {{0, 0, 0, 0}, 0, 0, 1000, 2000},      {{0, 120, 0, 80}, 0, 80, 1000, 1880},
        {{90, 0, 40, 60}, 90, 60, 960, 2000},  {{-5, -5, 10, -1}, 0, 0, 990, 2000},  // negative: none
        {{600, 0, 400, 0}, 0, 0, 1000, 2000},                                        // nothing left across: ignored
        {{0, 1500, 0, 600}, 0, 0, 1000, 2000},                                       // nothing left upright: ignored
    };
    for (const Case& c : cases) {
        t.SetSafeAreaInsets(c.insets);
        ExpectPixels(t.safeArea(), c.x0, c.y0, c.x1, c.y1,
                     std::to_string(c.insets.left) + "," + std::to_string(c.insets.top) + "," +
                         std::to_string(c.insets.right) + "," + std::to_string(c.insets.bottom));
    }
}

TEST_F(UiSafeArea, ElementsAnchoredToTheEdgesKeepClearOfTheNotchAndTheHomeBar) {
    auto& top = Element("TopBar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 100});
    auto& bottom = Element("BottomButton", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {400, 150});
    auto& middle = Element("Dialog", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 700});
    const float s = 1170.0f / 1080.0f;
    // The safe area's top edge is at 2532 - 141 = 2391 pixels. The bar starts 20 units below it
    // and is 100 high, so it ends 120 units below.
    ExpectPixels(top.GetComponent<sl::RectTransform>()->ScreenRect(), 20 * s, 2532 - 141 - 120 * s, 1170 - 20 * s,
                 2532 - 141 - 20 * s, "top bar under the notch");
    ExpectPixels(bottom.GetComponent<sl::RectTransform>()->ScreenRect(), 585 - 200 * s, 102 + 30 * s, 585 + 200 * s,
                 102 + 180 * s, "button above the home bar");
    // The middle of the safe area is 1246.5, below the screen's own middle of 1266, because the
    // notch takes more than the home bar.
    const float mid = 102 + (2532 - 141 - 102) / 2.0f;
    ExpectPixels(middle.GetComponent<sl::RectTransform>()->ScreenRect(), 585 - 450 * s, mid - 350 * s, 585 + 450 * s,
                 mid + 350 * s, "dialog in the middle of the safe area");

    // Insets that change (the phone turned, the page resized) move the layout with them.
    world.time().SetSafeAreaInsets({});
    ExpectPixels(bottom.GetComponent<sl::RectTransform>()->ScreenRect(), 585 - 200 * s, 30 * s, 585 + 200 * s, 180 * s,
                 "no insets");
}

TEST_F(UiSafeArea, ABackdropReachesTheScreensEdgesWhatItHoldsDoesNot) {
    std::vector<std::string> behindLog;
    auto& behind = Stretched("Behind");
    behind.AddComponent<sl::Image>();
    behind.AddComponent<uitest::Recorder>().log = &behindLog;
    auto& shade = Stretched("Shade");
    shade.AddComponent<sl::Image>();
    shade.GetComponent<sl::RectTransform>()->bleed = true;
    auto& button = Element("Button", &shade, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {400, 100});
    auto& plain = Stretched("Plain");
    plain.AddComponent<sl::Image>();
    auto& inset = Element("Inset", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
    inset.AddComponent<sl::Image>();
    // Bleed is set here as well, but the element stops 50 units short of each edge, so it has
    // nothing to extend.
    inset.GetComponent<sl::RectTransform>()->bleed = true;

    std::map<std::string, sl::RectLayout> seen;
    // The layouts are copied out by object name, which works because the names here are all
    // different.
    canvas->Visit([&](const sl::UiNode& n) { seen[n.object->name()] = n.layout; });
    const float s = 1170.0f / 1080.0f;
    // Takes a rect from the element's own space to canvas units with toCanvas, then to screen
    // pixels with s.
    const auto screen = [&](const sl::RectLayout& l, const Rect& r) {
        const Vec2 a = sl::Apply(l.toCanvas, r.min()) * s, b = sl::Apply(l.toCanvas, r.max()) * s;
        return Rect::MinMax(a, b);
    };
    ExpectPixels(screen(seen["Shade"], seen["Shade"].reach), 0, 0, 1170, 2532, "the shade covers the whole screen");
    // Bleed changes reach and leaves rect alone. Children are placed by rect, so the button below
    // stays clear of the home bar.
    ExpectPixels(screen(seen["Shade"], seen["Shade"].rect), 0, 102, 1170, 2532 - 141, "its rect is the safe area");
    ExpectPixels(button.GetComponent<sl::RectTransform>()->ScreenRect(), 585 - 200 * s, 102, 585 + 200 * s,
                 102 + 100 * s, "its button stands on the safe area's bottom");
    ExpectPixels(screen(seen["Plain"], seen["Plain"].reach), 0, 102, 1170, 2532 - 141, "without bleed: the safe area");
    ExpectPixels(screen(seen["Inset"], seen["Inset"].reach), 50 * s, 102 + 50 * s, 1170 - 50 * s, 2532 - 141 - 50 * s,
                 "edges off the safe area's edges stay where they are");

    // The shade takes touches on the notch's band too, so nothing behind it hears them.
    Record(shade);
    // At y 2492 the tap is above the safe area's top edge at 2391. Plain and Inset are later
    // siblings and lie over the shade, but neither reaches this band.
    Tap({585, 2532 - 40});
    EXPECT_EQ(log, (std::vector<std::string>{"Shade:Down", "Shade:Up", "Shade:Click"}));
    EXPECT_TRUE(behindLog.empty());
}

}  // namespace
