/*
 * Tests the two steps that turn marked-up text into drawn glyphs. ParseRichText splits a string
 * into items, each with its own style, and LayoutText places those items in a box, breaks and
 * aligns the lines and returns their measurements. Given a batch, LayoutText also adds the
 * vertices; given nullptr, it just measures. The parser tests compare items through a short text
 * form, and the layout tests use real font metrics, so they check limits and ratios more than
 * exact positions.
 */
#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <string>

#include "app/window/TextLayout.h"

using namespace stompline::gfx;

namespace {

// Kept for the whole run, so the fonts are read once for this file's tests. A failed load is
// reported again by each call.
FontAtlas& Atlas() {
    static FontAtlas atlas;
    static bool loaded = [] {
        std::string error;
        return atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          error);
    }();
    EXPECT_TRUE(loaded);
    return atlas;
}

// Writes the items as one string: a break as a bar, a sprite as its number in brackets, ASCII as
// itself and other characters as a decimal code in braces. Breaks and sprites are tested first,
// since the codepoint is used just for what remains.
std::string Plain(const std::vector<TextItem>& items) {
    std::string out;
    for (const TextItem& i : items) {
        if (i.lineBreak) {
            out += '|';
        } else if (i.sprite >= 0) {
            out += "[" + std::to_string(i.sprite) + "]";
        } else if (i.codepoint < 128) {
            out += static_cast<char>(i.codepoint);
        } else {
            out += "{" + std::to_string(i.codepoint) + "}";
        }
    }
    return out;
}

// The starting style. Relative sizes in the tests are worked out from its 40.
TextStyle Base() {
    TextStyle s;
    s.size = 40;
    s.color = sl::Color(1, 1, 1, 1);
    return s;
}

}  // namespace

TEST(WindowRichText, TagsBecomeStylesAndTheRestStaysText) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // A tag that is unknown, unclosed or has a bad value stays in the text as written. Bytes that
    // are not valid UTF-8 each become 65533, the replacement character, so a cut sequence of two
    // bytes gives two.
    const Case cases[] = {
        {"<b>Win</b>!", "Win!"},
        {"<sprite=0> 120", "[0] 120"},
        {"<sprite index=0>x", "[0]x"},
        {"a<br>b\nc", "a|b|c"},
        {"<uppercase>go</uppercase>go", "GOgo"},
        {"<link=\"shop\">Shop</link>", "Shop"},
        {"1 < 2 > 0", "1 < 2 > 0"},       // not tags
        {"<b", "<b"},                      // unclosed
        {"<unknown>x", "<unknown>x"},      // not a tag the game writes: shown as written
        {"<color=#zzzzzz>x", "<color=#zzzzzz>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"caf\xc3\xa9", "caf{233}"},
        {"\xff!", "{65533}!"},             // a stray byte
        {"\xe2\x82", "{65533}{65533}"},    // a cut sequence
    };
    for (const Case& c : cases) EXPECT_EQ(Plain(ParseRichText(c.text, Base())), c.plain) << c.text;
}

TEST(WindowRichText, StylesNestAndClose) {
    const auto items = ParseRichText("a<b>b<color=#ff000080>c<size=50%>d</size>e</color>f</b>g<i>h</i><alpha=#40>i", Base());
    // One letter per style, so items[0] to items[8] are a to i. A wrong count stops the test
    // before those indexes are used.
    ASSERT_EQ(Plain(items), "abcdefghi");
    EXPECT_FALSE(items[0].style.bold);
    EXPECT_TRUE(items[1].style.bold);
    EXPECT_EQ(items[2].style.color, sl::Color(1, 0, 0, 128 / 255.0f));
    // 50% of 40 is 20, and closing the tag goes back to 40 for the e.
    EXPECT_FLOAT_EQ(items[3].style.size, 20.0f);
    EXPECT_FLOAT_EQ(items[4].style.size, 40.0f);
    // Closing the colour brings back white but leaves bold on, because the b tag is still open.
    EXPECT_EQ(items[5].style.color, sl::Color(1, 1, 1, 1));
    EXPECT_TRUE(items[5].style.bold);
    EXPECT_FALSE(items[6].style.bold);
    EXPECT_TRUE(items[7].style.italic);
    EXPECT_FALSE(items[8].style.italic);
    // The alpha tag takes two hex digits: 0x40 is 64.
    EXPECT_FLOAT_EQ(items[8].style.color.a, 64 / 255.0f);
    const auto sizes = ParseRichText("<size=60>a</size><size=+10>b<size=-30>c", Base());
    EXPECT_FLOAT_EQ(sizes[0].style.size, 60.0f);
    // The closed size tag no longer counts, so +10 starts from 40 and gives 50. That tag stays
    // open, so -30 starts from 50 and gives 20.
    EXPECT_FLOAT_EQ(sizes[1].style.size, 50.0f);
    EXPECT_FLOAT_EQ(sizes[2].style.size, 20.0f);
    const auto named = ParseRichText("<color=yellow>y<color=\"red\">r", Base());
    EXPECT_EQ(named[1].style.color, sl::Color(1, 0, 0, 1));
}

TEST(WindowRichText, HexColours) {
    sl::Color c;
    // The short form doubles each digit, so f stands for ff.
    EXPECT_TRUE(ParseHexColor("#f00", c));
    EXPECT_EQ(c, sl::Color(1, 0, 0, 1));
    EXPECT_TRUE(ParseHexColor("#00ff0080", c));
    EXPECT_EQ(c, sl::Color(0, 1, 0, 128 / 255.0f));
    // In order: empty, no hash, five digits, letters that are not hex, and nine digits.
    for (const char* bad : {"", "f00", "#ff00f", "#gg0000", "#ff0000000"}) EXPECT_FALSE(ParseHexColor(bad, c)) << bad;
}

TEST(WindowTextLayout, WrapsAtSpacesAndAligns) {
    const auto items = ParseRichText("Tap to start the run", Base());
    // Left, bottom, width and height with y upwards, so the top is at 500 and the right edge at
    // 300.
    const UiRect box{100, 100, 200, 400};
    TextLayoutParams p;
    p.alignH = TextAlignH::Center;
    p.alignV = TextAlignV::Top;
    UiBatch batch;
    const TextLayoutResult r = LayoutText(Atlas(), items, box, p, &batch);
    EXPECT_GE(r.lines, 2);
    // The small slack allows for float rounding when the widths are added up.
    EXPECT_LE(r.width, box.width + 0.01f);
    // Centred: the ink sits in the middle of the box; top-aligned: just below its top.
    EXPECT_NEAR(r.inkBounds.x + r.inkBounds.width * 0.5f, box.x + box.width * 0.5f, 8.0f);
    EXPECT_LE(r.inkBounds.top(), box.top());
    EXPECT_GT(r.inkBounds.top(), box.top() - 20);
    // Without wrapping it is one line wider than the box.
    p.wrap = false;
    const TextLayoutResult one = LayoutText(Atlas(), items, box, p, nullptr);
    EXPECT_EQ(one.lines, 1);
    EXPECT_GT(one.width, box.width);
    // Bottom-right alignment puts the ink in that corner.
    p.wrap = true;
    // The same parameters are changed and used again, so wrapping has to be switched back on
    // before this layout.
    p.alignH = TextAlignH::Right;
    p.alignV = TextAlignV::Bottom;
    const TextLayoutResult corner = LayoutText(Atlas(), items, box, p, nullptr);
    EXPECT_NEAR(corner.inkBounds.right(), box.right(), 6.0f);
    EXPECT_LT(corner.inkBounds.y, box.y + 20);
    EXPECT_GE(corner.inkBounds.y, box.y - 15);  // descenders may reach a little below
}

TEST(WindowTextLayout, AWordLongerThanTheBoxBreaksInside) {
    const auto items = ParseRichText("Unbreakable", Base());
    TextLayoutParams p;
    // There is no space to break at, so lines must end between letters to stay within 60.
    const TextLayoutResult r = LayoutText(Atlas(), items, {0, 0, 60, 300}, p, nullptr);
    EXPECT_GE(r.lines, 3);
    EXPECT_LE(r.width, 60.01f);
}

TEST(WindowTextLayout, SizeScalesWithTheCanvas) {
    const auto items = ParseRichText("Level 3", Base());
    TextLayoutParams p;
    p.wrap = false;
    p.pixelsPerUnit = 1;
    const float full = LayoutText(Atlas(), items, {0, 0, 1000, 200}, p, nullptr).width;
    p.pixelsPerUnit = 0.5f;
    const float half = LayoutText(Atlas(), items, {0, 0, 1000, 200}, p, nullptr).width;
    EXPECT_NEAR(half, full * 0.5f, 0.01f);
    // Without this, two widths of zero would pass the ratio check above.
    EXPECT_GT(full, 100.0f);
}

TEST(WindowTextLayout, TheCoinSpriteDrawsThePicture) {
    const auto items = ParseRichText("<sprite=0> 25", Base());
    TextLayoutParams p;
    p.alpha = 0.5f;
    UiBatch batch;
    LayoutText(Atlas(), items, {0, 0, 500, 100}, p, &batch);
    const SpriteInfo& coin = Atlas().Sprite(BuiltinSprite::Coin);
    // Three quads of six vertices; the space adds none. Vertex 6 is therefore the first one of the
    // digit 2.
    ASSERT_GE(batch.vertices().size(), 18u);  // the coin and two digits
    const UiVertex& first = batch.vertices()[0];
    EXPECT_GE(first.uv.x, coin.u0 - 1e-6f);
    EXPECT_LE(first.uv.x, coin.u1 + 1e-6f);
    EXPECT_EQ(first.sdf, 0.0f);                   // a picture, not a distance field
    EXPECT_EQ(first.color[0], 255);               // keeps its own colours
    EXPECT_EQ(first.color[3], 128);               // but fades with the text
    EXPECT_GT(batch.vertices()[6].sdf, 0.0f);     // the digits are glyphs
    // An unknown sprite takes room but draws nothing.
    UiBatch other;
    LayoutText(Atlas(), ParseRichText("<sprite=3>", Base()), {0, 0, 500, 100}, p, &other);
    EXPECT_TRUE(other.vertices().empty());
}

TEST(WindowTextLayout, ItalicLeansAndBoldIsWider) {
    TextLayoutParams p;
    p.wrap = false;
    const float regular = LayoutText(Atlas(), ParseRichText("Stomp", Base()), {0, 0, 900, 100}, p, nullptr).width;
    const float bold = LayoutText(Atlas(), ParseRichText("<b>Stomp</b>", Base()), {0, 0, 900, 100}, p, nullptr).width;
    EXPECT_GT(bold, regular);
    UiBatch batch;
    LayoutText(Atlas(), ParseRichText("<i>I</i>", Base()), {0, 0, 900, 100}, p, &batch);
    ASSERT_EQ(batch.vertices().size(), 6u);
    // The top edge is shifted right of the bottom one.
    EXPECT_GT(batch.vertices()[2].position.x, batch.vertices()[1].position.x + 1.0f);
}

TEST(WindowTextLayout, EmptyTextHasNoInk) {
    TextLayoutParams p;
    UiBatch batch;
    const TextLayoutResult r = LayoutText(Atlas(), {}, {0, 0, 100, 100}, p, &batch);
    // No items still count as one line, although its width is zero.
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.width, 0.0f);
    EXPECT_TRUE(batch.vertices().empty());
}
#endif
