/*
 * Checks the user interface's drawing data from three sides. UiBatch turns rectangles, sliced
 * sprites and unit triangles into coloured vertices; FontAtlas bakes glyphs and built-in sprites
 * into one picture; SpriteLibrary adds pictures from the content folder to that atlas and finds
 * them by name. Several tests share one atlas, loaded on first use, and glyphs baked by one test
 * are still there for the next. Tests that load bad fonts or add pictures make their own. The
 * DejaVu fonts must be installed at the paths used here.
 */
#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>

#include "../../platform/TempDir.h"
#include "app/render/FontAtlas.h"
#include "app/render/SpriteLibrary.h"
#include "app/render/UiBatch.h"
#include "platform/device/Log.h"
#include "stb_image_write.h"

using namespace stompline::gfx;

namespace {

// Sums half the cross product of two edges over each three vertices, whatever their winding.
// Overlapping triangles count twice and gaps lower the sum, so comparing it with a rectangle's
// area shows both.
float TriangleArea(const std::vector<UiVertex>& v) {
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const sl::Vec2 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
        a += std::abs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
    }
    return a;
}

FontAtlas& Atlas() {
    static FontAtlas atlas;
    // Runs once for the whole program. A failed load is not tried again, but the check below
    // reports it in each test that asks for the atlas.
    static bool loaded = [] {
        std::string error;
        return atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error);
    }();
    EXPECT_TRUE(loaded);
    return atlas;
}

const UiMapping kIdentity(1.0f);

}  // namespace

TEST(WindowUiBatch, UnitTrianglesMapIntoTheRectAndTheSprite) {
    UiBatch batch;
    const SpriteInfo& s = Atlas().Sprite(BuiltinSprite::Circle);
    // Scaled by 2 and moved by (10, 20): the element's own space to pixels.
    UiMapping map(1.0f);
    // The matrix is indexed by column first: the diagonal scales and the third column moves.
    map[0][0] = 2;
    map[1][1] = 2;
    map[2] = glm::vec3(10, 20, 1);
    // The unit corner (0, 0) is (-50, -25) in the element's space, and doubling and moving it
    // gives (-90, -30). The corner (1, 0.5) is (50, 0) and ends at (110, 20).
    batch.AddUnitTriangles(map, -50, -25, 100, 50, {{0, 0}, {1, 0}, {1, 0.5f}}, s, sl::Color(1, 0, 0, 0.5f));
    ASSERT_EQ(batch.vertices().size(), 3u);
    const auto& v = batch.vertices();
    EXPECT_EQ(v[0].position, sl::Vec2(-90, -30));
    EXPECT_EQ(v[1].position, sl::Vec2(110, -30));
    EXPECT_EQ(v[2].position, sl::Vec2(110, 20));
    // Texture coordinates follow the share of the picture (v0 is its top).
    EXPECT_FLOAT_EQ(v[0].uv.x, s.u0);
    // Unit y runs upwards while v runs downwards in the picture, so y = 0 takes v1 and y = 0.5 the
    // middle.
    EXPECT_FLOAT_EQ(v[0].uv.y, s.v1);
    EXPECT_FLOAT_EQ(v[2].uv.x, s.u1);
    EXPECT_FLOAT_EQ(v[2].uv.y, (s.v0 + s.v1) * 0.5f);
    EXPECT_EQ(v[0].color[0], 255);
    // 0.5 * 255 is 127.5, rounded up. Red stays 255, so the colour is not multiplied by its alpha.
    EXPECT_EQ(v[0].color[3], 128);
    EXPECT_EQ(v[0].sdf, 0.0f);
}

TEST(WindowUiBatch, SlicedSpritesKeepTheirCorners) {
    UiBatch batch;
    const SpriteInfo& rounded = Atlas().Sprite(BuiltinSprite::RoundedRect);
    ASSERT_GT(rounded.border, 0);
    batch.AddSliced(kIdentity, 0, 0, 300, 100, rounded, sl::Color(0.2f, 0.4f, 0.6f, 1));
    // Three by three cells, each of two triangles with three vertices.
    ASSERT_EQ(batch.vertices().size(), 9u * 6u);
    EXPECT_NEAR(TriangleArea(batch.vertices()), 30000.0f, 0.5f);
    const auto& v = batch.vertices();
    // The bottom-left cell is border x border whatever the image size.
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, static_cast<float>(rounded.border));
    // The first three vertices go along the cell's bottom edge and then up its right side, so
    // these two differences are its width and height.
    EXPECT_FLOAT_EQ(v[2].position.y - v[1].position.y, static_cast<float>(rounded.border));
    EXPECT_EQ(v[0].color[0], 51);
    // Smaller than its corners: the corners shrink to fit.
    UiBatch small;
    small.AddSliced(kIdentity, 0, 0, 20, 10, rounded, sl::Color::White());
    // 20 * 10 is 200. Corners kept at full size would overlap and give a larger sum.
    EXPECT_NEAR(TriangleArea(small.vertices()), 200.0f, 0.01f);
}

TEST(WindowUiBatch, InvisibleOrEmptyQuadsAddNothing) {
    UiBatch batch;
    const SpriteInfo& white = Atlas().Sprite(BuiltinSprite::White);
    batch.AddQuad(kIdentity, 0, 0, 10, 10, white.u0, white.v0, white.u1, white.v1, sl::Color(1, 1, 1, 0));
    batch.AddQuad(kIdentity, 0, 0, 0, 10, white.u0, white.v0, white.u1, white.v1, sl::Color::White());
    // Every ordered comparison with NaN is false, so a test for width <= 0 alone would let this
    // one through.
    batch.AddQuad(kIdentity, 0, 0, NAN, 10, white.u0, white.v0, white.u1, white.v1, sl::Color::White());
    batch.AddUnitTriangles(kIdentity, 0, 0, 10, 10, {{0, 0}, {1, 0}, {1, 1}}, white, sl::Color(1, 1, 1, 0));
    EXPECT_TRUE(batch.vertices().empty());
    // A sheared quad leans its top edge.
    batch.AddQuad(kIdentity, 0, 0, 10, 10, 0, 0, 1, 1, sl::Color::White(), 0.1f, 3);
    ASSERT_EQ(batch.vertices().size(), 6u);
    // The top right corner is at 10 and leans by 3; the bottom edge stays where it was.
    EXPECT_FLOAT_EQ(batch.vertices()[2].position.x, 13.0f);
    EXPECT_FLOAT_EQ(batch.vertices()[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(batch.vertices()[0].sdf, 0.1f);
}

TEST(WindowFontAtlas, BakesGlyphsAndTheCoin) {
    FontAtlas& atlas = Atlas();
    const GlyphInfo& a = atlas.Glyph(FontStyle::Regular, 'A');
    EXPECT_TRUE(a.drawable);
    EXPECT_GT(a.advance, 10.0f);
    EXPECT_GT(a.y1, 20.0f);  // capitals stand well above the baseline at the baked size
    const GlyphInfo& bold = atlas.Glyph(FontStyle::Bold, 'A');
    EXPECT_GT(bold.advance, a.advance);
    const GlyphInfo& space = atlas.Glyph(FontStyle::Regular, ' ');
    EXPECT_FALSE(space.drawable);
    EXPECT_GT(space.advance, 0.0f);
    // Beyond ASCII: baked when first asked for, and sent to the texture.
    int first = 0, rows = 0;
    // Takes whatever earlier baking left, so the rows reported further down can only come from the
    // new glyph.
    atlas.TakeDirtyRows(first, rows);
    // The atlas is shared, so the count depends on which tests ran before. Only the difference is
    // checked.
    const int before = atlas.glyphCount();
    EXPECT_TRUE(atlas.Glyph(FontStyle::Regular, 0x416).drawable);  // Cyrillic capital zhe
    EXPECT_EQ(atlas.glyphCount(), before + 1);
    EXPECT_TRUE(atlas.TakeDirtyRows(first, rows));
    EXPECT_GT(rows, 0);
    // Taking the rows clears them, so a second call without new baking has nothing to report.
    EXPECT_FALSE(atlas.TakeDirtyRows(first, rows));
    // A character the font lacks shows as a question mark.
    const GlyphInfo& missing = atlas.Glyph(FontStyle::Regular, 0x10FFFD);
    EXPECT_EQ(missing.glyphIndex, atlas.Glyph(FontStyle::Regular, '?').glyphIndex);
    // The coin is gold in its middle and clear in its corners.
    const SpriteInfo& coin = atlas.Sprite(BuiltinSprite::Coin);
    auto texel = [&](float u, float v) {
        // The atlas is square with four bytes to a texel, so the row times kAtlasSize plus the
        // column, times 4, finds the first byte.
        const int x = static_cast<int>(u * FontAtlas::kAtlasSize), y = static_cast<int>(v * FontAtlas::kAtlasSize);
        return &atlas.pixels()[(static_cast<size_t>(y) * FontAtlas::kAtlasSize + static_cast<size_t>(x)) * 4];
    };
    const uint8_t* mid = texel((coin.u0 + coin.u1) * 0.5f, (coin.v0 + coin.v1) * 0.5f);
    EXPECT_GT(mid[0], 180);
    EXPECT_GT(mid[1], 120);
    EXPECT_LT(mid[2], 100);
    EXPECT_EQ(mid[3], 255);
    // Half a texel inwards from the corner lands in the middle of the first texel, not on its
    // border.
    EXPECT_EQ(texel(coin.u0 + 0.5f / FontAtlas::kAtlasSize, coin.v0 + 0.5f / FontAtlas::kAtlasSize)[3], 0);
}

TEST(WindowFontAtlas, UnreadableFontsAreReported) {
    FontAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Load("/nonexistent/font.ttf", "/nonexistent/bold.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // This file can be read but is no font, so the message must differ from the one for a missing
    // file.
    EXPECT_FALSE(
        atlas.Load(STOMPLINE_FIXTURES_DIR "/window/colors.json", STOMPLINE_FIXTURES_DIR "/window/colors.json", error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    EXPECT_FALSE(atlas.loaded());
}

TEST(WindowSprites, BuiltInNamesPicturesFromTheContentAndPlainRectsForTheRest) {
    probes::TempDir content;
    std::filesystem::create_directories(content.File("sprites/icons"));
    // A 4 x 2 picture: red on the left half, blue on the right.
    std::vector<uint8_t> png(4 * 2 * 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &png[static_cast<size_t>((y * 4 + x) * 4)];
            p[0] = x < 2 ? 255 : 0;
            p[2] = x < 2 ? 0 : 255;
            p[3] = 255;
        }
    }
    // The last argument is the length of a row in bytes: 4 texels of 4 bytes.
    ASSERT_TRUE(stbi_write_png(content.File("sprites/icons/star.png").c_str(), 4, 2, 4, png.data(), 16));
    probes::WriteFile(content.File("sprites/broken.png"), "not a picture");
    FontAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error));
    SpriteLibrary sprites(atlas, content.path());
    EXPECT_EQ(&sprites.Find(""), &atlas.Sprite(BuiltinSprite::White));
    // Addresses are compared, not contents: a built-in name must lead to the atlas's own entry,
    // not to a copy.
    EXPECT_EQ(&sprites.Find("coin"), &atlas.Sprite(BuiltinSprite::Coin));
    EXPECT_EQ(&sprites.Find("button"), &atlas.Sprite(BuiltinSprite::RoundedRect));

    const SpriteInfo& star = sprites.Find("icons/star");
    EXPECT_EQ(star.width, 4);
    EXPECT_EQ(star.height, 2);
    sl::Vec2 size;
    EXPECT_TRUE(sprites.Size("icons/star", size));
    EXPECT_EQ(size, sl::Vec2(4, 2));
    const int x = static_cast<int>(star.u0 * FontAtlas::kAtlasSize),
              y = static_cast<int>(star.v0 * FontAtlas::kAtlasSize);
    const uint8_t* leftTop =
        &atlas.pixels()[(static_cast<size_t>(y) * FontAtlas::kAtlasSize + static_cast<size_t>(x)) * 4];
    EXPECT_EQ(leftTop[0], 255);
    EXPECT_EQ(leftTop[2], 0);
    EXPECT_EQ(leftTop[3 * 4 + 2], 255);  // the fourth texel of the row is blue

    sl::LogCapture log;
    for (const char* name : {"missing", "broken", "../../etc/passwd", "/abs", "a b", "missing"}) {
        EXPECT_EQ(&sprites.Find(name), &atlas.Sprite(BuiltinSprite::White)) << name;
        EXPECT_FALSE(sprites.Size(name, size)) << name;
    }
    // One warning per bad name, not one per frame.
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 5u);
    EXPECT_TRUE(log.Contains("missing"));
}

TEST(WindowSprites, SafeNames) {
    // Letters, digits, underscores, hyphens, single dots and inner slashes pass.
    for (const char* ok : {"star", "icons/star", "skin_01", "a-b.c"}) EXPECT_TRUE(SpriteLibrary::IsSafeName(ok)) << ok;
    // Refused are a leading or trailing slash, an empty or ".." part, spaces, backslashes and
    // bytes beyond ASCII.
    for (const char* bad : {"", "/etc/x", "../x", "a/../b", "a//b", "x/", "a b", "a\\b", "na\xc3\xafve"}) {
        EXPECT_FALSE(SpriteLibrary::IsSafeName(bad)) << bad;
    }
}
#endif
