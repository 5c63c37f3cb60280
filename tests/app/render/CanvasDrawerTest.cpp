#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <algorithm>

#include "app/render/CanvasDrawer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace stompline;
using stompline::gfx::UiVertex;

namespace {

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    size_t vertices = 0;
    void Add(const sl::Vec2& p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
        ++vertices;
    }
};

// The UI fixture in a headless world on a 540 x 960 screen, drawn with the real font.
class WindowCanvas : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(atlas_.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error));
        world_.scenes().SetBuildList({{"ui", STOMPLINE_FIXTURES_DIR "/window/ui.json", nullptr}});
        scene_ = world_.scenes().LoadScene(0, &error);
        ASSERT_NE(scene_, nullptr) << error;
        world_.time().SetScreenSize(540, 960);
        drawer_.Install(world_);
        world_.Tick(1.0 / 60);
    }
    void TearDown() override { CanvasDrawer::Uninstall(world_); }

    std::vector<UiVertex> Draw() {
        gfx::UiBatch batch;
        drawer_.Draw(world_, batch);
        return batch.vertices();
    }
    static Bounds Where(const std::vector<UiVertex>& v, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        Bounds out;
        for (const UiVertex& x : v) {
            if (x.color[0] == r && x.color[1] == g && x.color[2] == b && x.color[3] == a) out.Add(x.position);
        }
        return out;
    }

    gfx::FontAtlas atlas_;
    gfx::SpriteLibrary sprites_{atlas_, STOMPLINE_FIXTURES_DIR "/window"};
    CanvasDrawer drawer_{atlas_, sprites_};
    sl::World world_;
    sl::Scene* scene_ = nullptr;
};

}  // namespace

// The reference canvas is fitted to the window: at 540 x 960 one canvas unit is half a pixel.
TEST_F(WindowCanvas, FilledBarShowsItsShareWhereTheCanvasPutsIt) {
    const Bounds bar = Where(Draw(), 255, 0, 0, 255);
    ASSERT_GT(bar.vertices, 0u);
    EXPECT_NEAR(bar.x0, 70.0f, 0.01f);
    EXPECT_NEAR(bar.x1, 270.0f, 0.01f);  // half of 400 pixels
    EXPECT_NEAR(bar.y0, 755.0f, 0.01f);
    EXPECT_NEAR(bar.y1, 805.0f, 0.01f);
    scene_->Find("Canvas/Bar")->GetComponent<sl::Image>()->SetFillAmount(1);
    EXPECT_NEAR(Where(Draw(), 255, 0, 0, 255).x1, 470.0f, 0.01f);
    scene_->Find("Canvas/Bar")->SetActive(false);
    EXPECT_EQ(Where(Draw(), 255, 0, 0, 255).vertices, 0u);
}

TEST_F(WindowCanvas, RadialFillSweepsAQuarter) {
    const Bounds pie = Where(Draw(), 0, 255, 0, 255);
    ASSERT_GT(pie.vertices, 0u);
    // Centre (120, 330), 150 pixels wide: clockwise from the bottom covers the lower-left quarter.
    EXPECT_NEAR(pie.x0, 45.0f, 0.01f);
    EXPECT_NEAR(pie.x1, 120.0f, 0.01f);
    EXPECT_NEAR(pie.y0, 255.0f, 0.01f);
    EXPECT_NEAR(pie.y1, 330.0f, 0.01f);
}

TEST_F(WindowCanvas, CanvasGroupsFadeWhatIsUnderThem) {
    // The white square at (420, 330), 100 pixels wide, at the group's half alpha.
    const Bounds square = Where(Draw(), 255, 255, 255, 128);
    EXPECT_EQ(square.vertices, 6u);
    EXPECT_NEAR(square.x0, 370.0f, 0.01f);
    EXPECT_NEAR(square.y1, 380.0f, 0.01f);
    scene_->Find("Canvas/Faded")->GetComponent<sl::CanvasGroup>()->SetAlpha(0);
    for (const UiVertex& x : Draw()) {
        EXPECT_FALSE(x.position.x >= 370 && x.position.x <= 470 && x.position.y >= 280 && x.position.y <= 380);
    }
}

TEST_F(WindowCanvas, ButtonsShowWhetherTheyCanBePressed) {
    // Locked: the image takes the disabled tint (0.784 grey at half alpha).
    const uint8_t r = static_cast<uint8_t>(std::lround(0.2f * 0.784f * 255)),
                  g = static_cast<uint8_t>(std::lround(0.4f * 0.784f * 255)),
                  b = static_cast<uint8_t>(std::lround(1.0f * 0.784f * 255)),
                  a = static_cast<uint8_t>(std::lround(0.502f * 255));
    const Bounds locked = Where(Draw(), r, g, b, a);
    EXPECT_EQ(locked.vertices, 54u);  // nine slices of the rounded sprite
    EXPECT_NEAR(locked.x0, 120.0f, 0.01f);
    EXPECT_NEAR(locked.x1, 420.0f, 0.01f);
    scene_->Find("Canvas/Buy")->GetComponent<sl::Button>()->SetInteractable(true);
    EXPECT_EQ(Where(Draw(), 0x33, 0x66, 0xff, 255).vertices, 54u);
}

TEST_F(WindowCanvas, TextDrawsGlyphsAndTheCoinInsideItsRect) {
    const auto v = Draw();
    Bounds glyphs, coin;
    const gfx::SpriteInfo& c = atlas_.Sprite(gfx::BuiltinSprite::Coin);
    for (const UiVertex& x : v) {
        if (x.sdf > 0) glyphs.Add(x.position);
        if (x.sdf == 0 && x.uv.x >= c.u0 && x.uv.x <= c.u1 && x.uv.y >= c.v0 && x.uv.y <= c.v1) coin.Add(x.position);
    }
    // "STOMP" centred on (270, 580) in a 500 x 100 pixel box, "<sprite=0> 70" on the button.
    ASSERT_GT(glyphs.vertices, 0u);
    EXPECT_GT(glyphs.x0, 20.0f);
    EXPECT_LT(glyphs.x1, 520.0f);
    EXPECT_EQ(coin.vertices, 6u);
    EXPECT_GT(coin.x0, 120.0f);
    EXPECT_LT(coin.x1, 420.0f);
    EXPECT_GT(coin.y0, 90.0f);
    EXPECT_LT(coin.y1, 170.0f);
    // The title's ink is centred where the layout put it.
    Bounds title;
    for (const UiVertex& x : v) {
        if (x.sdf > 0 && x.position.y > 480) title.Add(x.position);
    }
    EXPECT_NEAR((title.x0 + title.x1) * 0.5f, 270.0f, 6.0f);
    EXPECT_NEAR((title.y0 + title.y1) * 0.5f, 580.0f, 20.0f);
}

// The layout measures with the real font once the window has installed it.
TEST_F(WindowCanvas, LayoutUsesTheFontsAdvances) {
    auto* text = scene_->Find("Canvas/Title")->GetComponent<sl::Text>();
    const sl::TextLayout& layout = text->layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    float expected = 0;
    for (char c : std::string("STOMP")) expected += drawer_.Advance(static_cast<char32_t>(c), 150, true);
    EXPECT_NEAR(layout.lines[0].width, expected, 0.01f);
    // The bold advance of the real font, not the proportional guess of headless runs.
    EXPECT_NE(drawer_.Advance(U'M', 150, true), 150 * 0.55f);
}
#endif
