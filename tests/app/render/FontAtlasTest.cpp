#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <string>

#include "app/render/FontAtlas.h"
#include "platform/ui/RichText.h"

using namespace stompline::gfx;

namespace {

void Load(FontAtlas& atlas) {
    std::string error;
    ASSERT_TRUE(atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error))
        << error;
}

}  // namespace

// Fields made ahead on helper threads land in the atlas exactly as fields made on first use:
// same places, same texels, in the order the text asks for them (outside ASCII too).
TEST(FontAtlas, GlyphsMadeAheadMatchGlyphsMadeOnFirstUse) {
    FontAtlas onDemand, ahead;
    Load(onDemand);
    Load(ahead);
    ahead.PrepareCommonGlyphs();
    const std::string text = "Level 12: ×3 coins, Ünter ~ \"Shop\" {AD}";
    for (int style = 0; style < 2; ++style) {
        for (size_t i = 0; i < text.size();) {
            const char32_t cp = sl::NextCodepoint(text, i);
            const GlyphInfo& a = onDemand.Glyph(static_cast<FontStyle>(style), cp);
            const GlyphInfo& b = ahead.Glyph(static_cast<FontStyle>(style), cp);
            EXPECT_EQ(a.drawable, b.drawable) << static_cast<uint32_t>(cp);
            EXPECT_EQ(a.u0, b.u0);
            EXPECT_EQ(a.v1, b.v1);
            EXPECT_EQ(a.x0, b.x0);
            EXPECT_EQ(a.y1, b.y1);
            EXPECT_EQ(a.advance, b.advance);
        }
    }
    EXPECT_EQ(onDemand.glyphCount(), ahead.glyphCount());
    EXPECT_TRUE(onDemand.pixels() == ahead.pixels());
}

// A reload while the helpers still work waits for them instead of pulling the font from under them.
TEST(FontAtlas, LoadingAgainWhilePreparingIsSafe) {
    FontAtlas atlas;
    Load(atlas);
    atlas.PrepareCommonGlyphs();
    Load(atlas);
    EXPECT_TRUE(atlas.Glyph(FontStyle::Bold, 'A').drawable);
}
#endif
