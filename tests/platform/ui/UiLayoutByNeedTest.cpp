// The canvas keeps its layout between walks and makes it again only when something changed.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "UiTestUtil.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace {

using sl::Vec2;

class UiLayoutByNeed : public uitest::UiWorld {
public:
    void SetUp() override {
        UiWorld::SetUp();
        panel = &Stretched("Panel");
        button = &Element("Button", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        button->AddComponent<sl::Image>();
        rect = button->GetComponent<sl::RectTransform>();
        Tick();
    }
    // What the pointer finds at a screen point.
    bool Hits(Vec2 screen) { return world.System<sl::EventSystem>().Raycast(screen).object == button; }
    // Where the drawer puts the button: the centre of its rect in screen pixels, from the walk.
    Vec2 Drawn() {
        Vec2 centre(-1);
        canvas->Visit([&](const sl::UiNode& n) {
            if (n.object == button)
                centre = sl::Apply(n.layout.toCanvas, n.layout.rect.center()) * canvas->scaleFactor();
        });
        return centre;
    }
    // Layouts made by one frame and a walk of the drawer and of the pointer.
    long long LayoutsOfAFrame() {
        const long long before = canvas->layoutPasses();
        Tick();
        Drawn();
        Hits({0, 0});
        return canvas->layoutPasses() - before;
    }

    sl::GameObject* panel = nullptr;
    sl::GameObject* button = nullptr;
    sl::RectTransform* rect = nullptr;
};

TEST_F(UiLayoutByNeed, AStableFrameLaysNothingOut) {
    EXPECT_TRUE(Hits({540, 960}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LayoutsOfAFrame(), 0) << "frame " << i;
    // Fading reads the group at every walk, without a layout.
    auto& group = panel->AddComponent<sl::CanvasGroup>();
    EXPECT_EQ(LayoutsOfAFrame(), 1);  // a component added
    group.alpha = 0.25f;
    float alpha = -1;
    const long long before = canvas->layoutPasses();
    canvas->Visit([&](const sl::UiNode& n) {
        if (n.object == button) alpha = n.alpha;
    });
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    EXPECT_EQ(canvas->layoutPasses(), before);
}

struct Change {
    const char* what;
    std::function<void(UiLayoutByNeed&)> apply;
    Vec2 drawnAt;  // the button's centre afterwards; (-1, -1): not drawn
};

const Change kChanges[] = {
    {"anchored position",
     [](UiLayoutByNeed& t) {
         t.rect->SetAnchoredPosition({300, 0});
     },
     {840, 960}},
    {"transform moved, as a tween does",
     [](UiLayoutByNeed& t) {
         t.button->transform().SetLocalPosition({0, -400, 0});
     },
     {540, 560}},
    {"anchors",
     [](UiLayoutByNeed& t) {
         t.rect->anchorMin = t.rect->anchorMax = {0.25f, 0.5f};
     },
     {270, 960}},
    {"pivot",
     [](UiLayoutByNeed& t) {
         t.rect->pivot = {0, 0.5f};
     },
     {590, 960}},
    {"parent's anchors",
     [](UiLayoutByNeed& t) {
         t.panel->GetComponent<sl::RectTransform>()->anchorMin = {0.5f, 0};
     },
     {810, 960}},
    {"parent's position",
     [](UiLayoutByNeed& t) {
         t.panel->GetComponent<sl::RectTransform>()->SetAnchoredPosition({0, 200});
     },
     {540, 1160}},
    // A taller phone: the canvas keeps the width and grows in height (the same shape at another
    // size only scales what is drawn, with no new layout).
    {"screen shape", [](UiLayoutByNeed& t) { t.world.time().SetScreenSize(1080, 2400); }, {540, 1200}},
    {"parent deactivated", [](UiLayoutByNeed& t) { t.panel->SetActive(false); }, {-1, -1}},
    {"moved to another parent",
     [](UiLayoutByNeed& t) {
         auto& corner = t.Element("Corner", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200});
         t.button->transform().SetParent(&corner.transform(), false);
     },
     {100, 100}},
};

class UiLayoutChange : public UiLayoutByNeed, public ::testing::WithParamInterface<size_t> {};

// After stable frames, a change moves what is drawn and what the pointer hits, with one layout.
TEST_P(UiLayoutChange, LaysOutOnceAndMovesTheElement) {
    const Change& c = kChanges[GetParam()];
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Hits({540, 960}));
    ASSERT_EQ(LayoutsOfAFrame(), 0);
    const long long before = canvas->layoutPasses();
    c.apply(*this);
    Tick();
    const Vec2 at = Drawn();
    EXPECT_NEAR(at.x, c.drawnAt.x, 1e-3f);
    EXPECT_NEAR(at.y, c.drawnAt.y, 1e-3f);
    if (c.drawnAt.x >= 0) {
        EXPECT_TRUE(Hits(at));
        const Vec2 away = at.x > 700 || at.y > 1100 || at.y < 800 ? Vec2(540, 960) : Vec2(900, 1700);
        EXPECT_FALSE(Hits(away));
    } else {
        EXPECT_FALSE(Hits({540, 960}));
    }
    EXPECT_EQ(canvas->layoutPasses() - before, 1);
    EXPECT_EQ(LayoutsOfAFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, UiLayoutChange, ::testing::Range<size_t>(0, std::size(kChanges)));

TEST_F(UiLayoutByNeed, ACanvasUnderACanvasIsNotARootOnceMovedThere) {
    auto& inner = scene->CreateGameObject("Inner").AddComponent<sl::Canvas>();
    EXPECT_TRUE(inner.isRootCanvas());
    inner.transform().SetParent(&panel->transform(), false);
    EXPECT_FALSE(inner.isRootCanvas());
    inner.transform().SetParent(nullptr, false);
    EXPECT_TRUE(inner.isRootCanvas());
}

}  // namespace
