/*
 * Checks the triangles that UiBatch emits for filled, sliced and invisible images, and the glyphs
 * and sprites that FontAtlas bakes. The tests read vertex lists and atlas bytes directly: an
 * ImageDraw goes into AddImage, and the resulting vertices are measured by total area and probed
 * at single points. Except for the load-failure test, they share one atlas loaded on first use, so
 * glyphs baked by one test are still there for the next in the same process.
 */
#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>

#include "app/window/FontAtlas.h"
#include "app/window/UiBatch.h"

using namespace stompline::gfx;

namespace {

// Shoelace formula: the cross products of neighbouring corners add up to twice the signed area.
// The absolute value makes the winding irrelevant, and an empty polygon gives 0 without reaching
// the modulo.
float PolygonArea(const std::vector<sl::Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const sl::Vec2& u = p[i];
        const sl::Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) * 0.5f;
}

// Reads the vertices as a plain list with three per triangle. Each triangle adds its absolute
// area, so overlapping triangles raise the total instead of cancelling out.
float TriangleArea(const std::vector<UiVertex>& v) {
    float a = 0;
    // Written as i + 2 < size because size() - 2 would wrap around on an empty list.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const sl::Vec2 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
        a += std::abs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
    }
    return a;
}

bool Covers(const std::vector<UiVertex>& v, sl::Vec2 p) {
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const sl::Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        auto side = [](sl::Vec2 o, sl::Vec2 q, sl::Vec2 r) { return (q.x - o.x) * (r.y - o.y) - (q.y - o.y) * (r.x - o.x); };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        // A point is outside a triangle when it lies left of one edge and right of another.
        // Looking for mixed signs works for both windings, and a zero counts as neither sign, so
        // points on an edge are covered.
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

FontAtlas& Atlas() {
    // Must be declared before loaded, whose initializer fills it. That initializer runs once per
    // process.
    static FontAtlas atlas;
    static bool loaded = [] {
        std::string error;
        return atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          error);
    }();
    // An EXPECT because gtest's ASSERT macros need a function returning void. After a failed load,
    // each test that calls this reports it.
    EXPECT_TRUE(loaded);
    return atlas;
}

struct RadialCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;             // of the unit square
    sl::Vec2 filled, empty;  // a point inside and one outside the fill
};

}  // namespace

// Radial fills sweep from their origin in the given turn; at multiples of 45 degrees the swept part
// of the square is exactly known.
TEST(WindowUiFill, RadialFillsSweepFromTheirOrigin) {
    // The square has y pointing up and the amount is a share of the method's full angle. Radial360
    // from the right with 0.125 sweeps 45 degrees, the triangle (0.5, 0.5), (1, 0.5), (1, 1) of
    // area 0.125: it holds (0.9, 0.6) but not (0.9, 0.4). A full fill leaves no empty point inside
    // the square, so that case probes (2, 2).
    const RadialCase cases[] = {
        {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.2f, 0.2f}, {0.8f, 0.2f}},     // bottom, turning to the left
        {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.8f, 0.2f}, {0.2f, 0.2f}},    // bottom, turning to the right
        {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},       // top, clockwise: the right half
        {FillMethod::Radial360, 1, false, 0.125f, 0.125f, {0.9f, 0.6f}, {0.9f, 0.4f}},  // right, up towards the top
        {FillMethod::Radial360, 0, true, 1.0f, 1.0f, {0.1f, 0.9f}, {2, 2}},
        {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},        // bottom-left corner, from the top
        {FillMethod::Radial90, 0, false, 0.5f, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
        {FillMethod::Radial90, 2, true, 0.5f, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},        // top-right corner, from below
        {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.2f, 0.3f}, {0.8f, 0.3f}},       // bottom edge, from the left
        {FillMethod::Radial180, 1, false, 0.5f, 0.5f, {0.3f, 0.2f}, {0.3f, 0.8f}},      // left edge, from the bottom
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin << " cw "
                                        << c.clockwise << " amount " << c.amount);
        const auto poly = RadialFillPolygon(c.method, c.origin, c.amount, c.clockwise);
        EXPECT_NEAR(PolygonArea(poly), c.area, 1e-4f);
        UiBatch batch;
        ImageDraw image;
        // A unit rectangle at the origin keeps vertex positions in the same coordinates as the
        // table's areas and points.
        image.rect = {0, 0, 1, 1};
        image.filled = true;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        image.fillClockwise = c.clockwise;
        batch.AddImage(Atlas(), image);
        EXPECT_NEAR(TriangleArea(batch.vertices()), c.area, 1e-4f);
        EXPECT_TRUE(Covers(batch.vertices(), c.filled));
        EXPECT_FALSE(Covers(batch.vertices(), c.empty));
    }
}

TEST(WindowUiFill, AmountIsClampedAndNothingDrawsAtZero) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180,
                         FillMethod::Radial360}) {
        UiBatch batch;
        ImageDraw image;
        image.rect = {10, 20, 100, 50};
        image.filled = true;
        image.fillMethod = m;
        image.fillAmount = 0;
        batch.AddImage(Atlas(), image);
        EXPECT_TRUE(batch.vertices().empty());
        // The batch is still empty here, so the area below belongs to this image alone: 7 counts
        // as 1 and fills 100 x 50 = 5000.
        image.fillAmount = 7;
        batch.AddImage(Atlas(), image);
        EXPECT_NEAR(TriangleArea(batch.vertices()), 5000.0f, 0.5f) << static_cast<int>(m);
    }
}

TEST(WindowUiFill, LinearFillsGrowFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        sl::Vec2 filled, empty;
    };
    // With 0.3 of a 100-wide square, origin 0 fills 0 to 30 and origin 1 fills 70 to 100, so 20
    // and 80 fall on opposite sides of the cut.
    const Case cases[] = {{FillMethod::Horizontal, 0, {20, 50}, {80, 50}},
                          {FillMethod::Horizontal, 1, {80, 50}, {20, 50}},
                          {FillMethod::Vertical, 0, {50, 20}, {50, 80}},
                          {FillMethod::Vertical, 1, {50, 80}, {50, 20}}};
    for (const Case& c : cases) {
        UiBatch batch;
        ImageDraw image;
        image.rect = {0, 0, 100, 100};
        image.filled = true;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = 0.3f;
        batch.AddImage(Atlas(), image);
        EXPECT_NEAR(TriangleArea(batch.vertices()), 3000.0f, 0.5f);
        EXPECT_TRUE(Covers(batch.vertices(), c.filled));
        EXPECT_FALSE(Covers(batch.vertices(), c.empty));
        // The picture is cut, not squeezed: texture coordinates follow the visible part.
        const SpriteInfo& s = Atlas().Sprite(BuiltinSprite::White);
        for (const UiVertex& v : batch.vertices()) {
            const float fx = v.position.x / 100.0f, fy = v.position.y / 100.0f;
            EXPECT_NEAR(v.uv.x, s.u0 + (s.u1 - s.u0) * fx, 1e-5f);
            // v runs against y: the bottom edge (y = 0) takes v1 and the top edge takes v0.
            EXPECT_NEAR(v.uv.y, s.v1 + (s.v0 - s.v1) * fy, 1e-5f);
        }
    }
}

TEST(WindowUiImage, SlicedImagesKeepTheirCorners) {
    UiBatch batch;
    ImageDraw image;
    image.rect = {0, 0, 300, 100};
    image.sprite = BuiltinSprite::RoundedRect;
    image.sliced = true;
    image.color = sl::Color(0.2f, 0.4f, 0.6f, 1);
    batch.AddImage(Atlas(), image);
    // Nine cells of two triangles each, 54 vertices. Fatal, because the checks below index into
    // the list.
    ASSERT_EQ(batch.vertices().size(), 9u * 6u);
    EXPECT_NEAR(TriangleArea(batch.vertices()), 30000.0f, 0.5f);
    const int border = Atlas().Sprite(BuiltinSprite::RoundedRect).border;
    // The bottom-left cell is border x border pixels whatever the image size.
    const auto& v = batch.vertices();
    // Relies on emission order: the bottom-left cell comes first, with v[0] to v[1] along its
    // bottom edge and v[1] to v[2] up its side.
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, static_cast<float>(border));
    EXPECT_FLOAT_EQ(v[2].position.y - v[1].position.y, static_cast<float>(border));
    // Colours are stored as bytes: 0.2 * 255 = 51.
    EXPECT_EQ(v[0].color[0], 51);
    EXPECT_EQ(v[0].color[3], 255);
    // Smaller than its corners: the corners shrink to fit.
    UiBatch small;
    image.rect = {0, 0, 20, 10};
    small.AddImage(Atlas(), image);
    // Corners that kept their full size would overlap and push the sum above 20 x 10 = 200.
    EXPECT_NEAR(TriangleArea(small.vertices()), 200.0f, 0.01f);
}

TEST(WindowUiImage, InvisibleImagesAddNothing) {
    UiBatch batch;
    ImageDraw image;
    image.rect = {0, 0, 10, 10};
    image.color = sl::Color(1, 1, 1, 0);
    batch.AddImage(Atlas(), image);
    // Opaque again, so that only the zero width can hide the second image.
    image.color = sl::Color::White();
    image.rect = {0, 0, 0, 10};
    batch.AddImage(Atlas(), image);
    EXPECT_TRUE(batch.vertices().empty());
}

TEST(WindowFontAtlas, BakesGlyphsAndTheCoin) {
    FontAtlas& atlas = Atlas();
    const GlyphInfo& a = atlas.Glyph(FontStyle::Regular, 'A');
    EXPECT_TRUE(a.drawable);
    EXPECT_GT(a.advance, 10.0f);
    EXPECT_GT(a.y1, 20.0f);  // capitals stand well above the baseline at the baked size
    const GlyphInfo& bold = atlas.Glyph(FontStyle::Bold, 'A');
    // a is read again after another Glyph call, so the reference must outlive later lookups.
    EXPECT_GT(bold.advance, a.advance);
    const GlyphInfo& space = atlas.Glyph(FontStyle::Regular, ' ');
    EXPECT_FALSE(space.drawable);
    EXPECT_GT(space.advance, 0.0f);
    // Beyond ASCII: baked when first asked for, and sent to the texture.
    int first = 0, rows = 0;
    // Drains rows left dirty by earlier baking, so that the true result further down can only come
    // from the new glyph.
    atlas.TakeDirtyRows(first, rows);
    const int before = atlas.glyphCount();
    EXPECT_TRUE(atlas.Glyph(FontStyle::Regular, 0x416).drawable);  // Cyrillic capital zhe
    // Holds only while nothing has asked the shared atlas for this glyph before.
    EXPECT_EQ(atlas.glyphCount(), before + 1);
    EXPECT_TRUE(atlas.TakeDirtyRows(first, rows));
    EXPECT_GT(rows, 0);
    // The coin is gold in its middle and clear in its corners.
    const SpriteInfo& coin = atlas.Sprite(BuiltinSprite::Coin);
    // Finds the four bytes of the texel under (u, v) in the row-by-row pixel array. The casts
    // round down, so u and v must stay below 1.
    auto texel = [&](float u, float v) {
        const int x = static_cast<int>(u * FontAtlas::kAtlasSize), y = static_cast<int>(v * FontAtlas::kAtlasSize);
        return &atlas.pixels()[(static_cast<size_t>(y) * FontAtlas::kAtlasSize + static_cast<size_t>(x)) * 4];
    };
    const uint8_t* mid = texel((coin.u0 + coin.u1) * 0.5f, (coin.v0 + coin.v1) * 0.5f);
    EXPECT_GT(mid[0], 180);
    EXPECT_GT(mid[1], 120);
    EXPECT_LT(mid[2], 100);
    EXPECT_EQ(mid[3], 255);
    // Half a texel inwards hits the centre of the sprite's first texel, where rounding cannot slip
    // into a neighbour.
    EXPECT_EQ(texel(coin.u0 + 0.5f / FontAtlas::kAtlasSize, coin.v0 + 0.5f / FontAtlas::kAtlasSize)[3], 0);
}

TEST(WindowFontAtlas, UnreadableFontsAreReported) {
    // A separate atlas, so the failed loads leave the shared one alone.
    FontAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Load("/nonexistent/font.ttf", "/nonexistent/bold.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // A file that is not a font.
    EXPECT_FALSE(atlas.Load(STOMPLINE_FIXTURES_DIR "/window/colors.json", STOMPLINE_FIXTURES_DIR "/window/colors.json", error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    EXPECT_FALSE(atlas.loaded());
}
#endif
