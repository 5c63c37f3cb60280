// The screens at phone shapes and in resized windows: the HUD's top row and the dialogs stay on
// screen and clear of each other from 9:16 to 9:21, on a narrow window and a landscape one.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/ui/ScreensFixture.h"

namespace {

struct Box {
    std::string name;
    sl::Rect rect;
};

class PhoneShapes : public ScreensWorld {
protected:
    // A saved game at this level, so the label is as wide as two digits make it.
    void SaveLevel(int level) {
        std::ofstream(dataDir_ / "prefs.json")
            << R"({"Brisvale.ConsentAnswered": 1, "Data": "{\"Game\":{\"Level\":{\"Value\":)" << level << R"(}}}"})";
    }
    sl::Rect ScreenRect(const std::string& path) {
        sl::GameObject* o = Find(path);
        return o ? o->GetComponent<sl::RectTransform>()->ScreenRect() : sl::Rect();
    }
    // Where a label's letters lie, widened by a fifth: headless layout guesses glyph advances a
    // little narrower than the window's font draws them.
    sl::Rect InkRect(const std::string& path) {
        sl::GameObject* o = Find(path);
        if (!o) return {};
        auto* rt = o->GetComponent<sl::RectTransform>();
        auto* text = o->GetComponent<sl::Text>();
        const sl::Rect local = rt->rect();
        const sl::Rect screen = rt->ScreenRect();
        const float scale = screen.width / local.width;
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const sl::TextPiece& p : text->layout().pieces) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x + p.width);
        }
        for (const sl::TextLine& l : text->layout().lines) {
            y0 = std::min(y0, l.bottom);
            y1 = std::max(y1, l.top);
        }
        const float grow = (x1 - x0) * 0.1f;
        return sl::Rect::MinMax({screen.x + (x0 - grow - local.x) * scale, screen.y + (y0 - local.y) * scale},
                                {screen.x + (x1 + grow - local.x) * scale, screen.y + (y1 - local.y) * scale});
    }
    static bool Overlap(const sl::Rect& a, const sl::Rect& b) {
        return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
    }
    bool OnScreen(const sl::Rect& r) const {
        const sl::Time& t = world_->time();
        return r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= t.screenWidth() + 0.5f &&
               r.yMax() <= t.screenHeight() + 0.5f;
    }
};

TEST_F(PhoneShapes, TheTopRowAndTheDialogsStayOnScreenAndApart) {
    const std::vector<std::pair<int, int>> screens = {
        {1080, 1920},  // 9:16
        {450, 975},    // 9:19.5
        {1080, 2520},  // 9:21
        {300, 1000},   // a narrow resized window
        {900, 700},    // a landscape one
    };
    for (const auto& [w, h] : screens) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        SaveLevel(23);
        StartContentRun();
        world_->time().SetScreenSize(w, h);
        ASSERT_TRUE(RunUntil([&] { return LevelScene() > 0 && !Find("Loading/Cover")->activeSelf(); }, 900));
        ASSERT_EQ(Label("HUD/Level/Panel/LevelLabel"), "Level 23");
        const std::vector<Box> top = {
            {"restart", ScreenRect("HUD/Level/Panel/Restart")}, {"settings", ScreenRect("HUD/Settings/Gear")},
            {"level", InkRect("HUD/Level/Panel/LevelLabel")},   {"stages", ScreenRect("HUD/Level/Panel/Stages")},
            {"coins", ScreenRect("HUD/Coins/Panel")},           {"shop", ScreenRect("HUD/Level/Panel/Shop")},
        };
        for (size_t i = 0; i < top.size(); ++i) {
            EXPECT_TRUE(OnScreen(top[i].rect)) << top[i].name;
            EXPECT_GT(top[i].rect.width, 0.0f) << top[i].name;
            for (size_t j = i + 1; j < top.size(); ++j) {
                EXPECT_FALSE(Overlap(top[i].rect, top[j].rect)) << top[i].name << " and " << top[j].name;
            }
        }
        for (const char* box : {"SdkDialogs/Consent/Panel/Box", "SdkDialogs/RatingPrompt/Panel/Box"}) {
            EXPECT_TRUE(OnScreen(ScreenRect(box))) << box;
        }
        EXPECT_TRUE(OnScreen(InkRect("Loading/Cover/Title")));
        // The word stays where it is while its dots come and go: centred, not pushed left.
        TextAt("Loading/Cover/Loading")->SetText("Loading");
        const sl::Rect loading = InkRect("Loading/Cover/Loading");
        EXPECT_NEAR(loading.center().x, w * 0.5f, w * 0.02f);
    }
}

// Whatever lies under a dialog (the loading cover's title, the level) must not show through its text.
TEST_F(PhoneShapes, DialogBoxesAreOpaque) {
    StartRun("always", "pending");
    Frames(2);
    for (const char* box : {"SdkDialogs/Consent/Panel/Box", "SdkDialogs/RatingPrompt/Panel/Box"}) {
        sl::GameObject* o = Find(box);
        ASSERT_NE(o, nullptr);
        const float alpha = o->GetComponent<sl::Image>()->color().a * sl::CanvasGroup::Effective(*o).alpha;
        EXPECT_FLOAT_EQ(alpha, 1.0f) << box;
    }
}

}  // namespace
