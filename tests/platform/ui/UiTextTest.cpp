#include <gtest/gtest.h>

#include <cstdio>

#include "UiTestUtil.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMetrics.h"

namespace {

// "b i c(ff0000) s(50) l(id) "text"" per run, joined by " | "; sprites read as spriteN.
std::string Describe(const std::vector<sl::TextRun>& runs, float baseSize) {
    std::string out;
    for (const sl::TextRun& r : runs) {
        if (!out.empty()) out += " | ";
        if (r.bold) out += "b ";
        if (r.italic) out += "i ";
        if (r.hasColor) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "c(%02x%02x%02x) ", static_cast<int>(r.color.r * 255 + 0.5f),
                          static_cast<int>(r.color.g * 255 + 0.5f), static_cast<int>(r.color.b * 255 + 0.5f));
            out += hex;
            if (r.color.a < 1) out += "a(" + std::to_string(static_cast<int>(r.color.a * 255 + 0.5f)) + ") ";
        }
        if (r.size != baseSize) out += "s(" + std::to_string(static_cast<int>(r.size)) + ") ";
        if (!r.link.empty()) out += "l(" + r.link + ") ";
        out += r.sprite >= 0 ? "sprite" + std::to_string(r.sprite) : "\"" + r.text + "\"";
    }
    return out;
}

TEST(UiRichText, ParsesTagsAndKeepsWhatItDoesNotKnow) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"plain", R"("plain")"},
        {"<b>Bold</b> text", R"(b "Bold" | " text")"},
        {"<i>it</i>", R"(i "it")"},
        {"<B>caps</B>", R"(b "caps")"},
        {"<b><i>both</i></b>", R"(b i "both")"},
        {"<sprite=0> 150", R"(sprite0 | " 150")"},
        {"<sprite=0><sprite=3>", "sprite0 | sprite3"},
        {"<color=#ff0000>red</color>", R"(c(ff0000) "red")"},
        {"<color=#00ff0080>half</color>", R"(c(00ff00) a(128) "half")"},
        {"<color=white>w</color>", R"(c(ffffff) "w")"},
        {"<color=#ff0000>r<color=#00ff00>g</color>r</color>", R"(c(ff0000) "r" | c(00ff00) "g" | c(ff0000) "r")"},
        {"<size=50>big</size>", R"(s(50) "big")"},
        {"<size=50%>half</size>", R"(s(18) "half")"},
        {"<link=\"shop\">Shop</link> now", R"(l(shop) "Shop" | " now")"},
        {"<link=buy><sprite=0> 50</link>", R"(l(buy) sprite0 | l(buy) " 50")"},
        // Unknown tags stay as text.
        {"<u>under</u>", R"("<u>under</u>")"},
        {"<sprite=x>", R"("<sprite=x>")"},
        {"<sprite=-1>", R"("<sprite=-1>")"},
        {"<color=#zzzzzz>t</color>", R"("<color=#zzzzzz>t</color>")"},
        {"<size=0>t", R"("<size=0>t")"},
        {"<>", R"("<>")"},
        // Unbalanced tags are safe: a close with nothing open is text, an open tag runs to the end.
        {"a</b>c", R"("a</b>c")"},
        {"<b>open", R"(b "open")"},
        {"<b>x</b></b>", R"(b "x" | "</b>")"},
        {"<b", R"("<b")"},
        {"1 < 2 <b>x</b>", R"("1 < 2 " | b "x")"},
        {"<<b>x", R"("<" | b "x")"},
        {"<b>a<b>b</b>c</b>d", R"(b "abc" | "d")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(sl::ParseRichText(c.input, 36), 36), c.expected) << "input: " << c.input;
    }
}

TEST(UiRichText, PlainTextDropsTagsAndSprites) {
    EXPECT_EQ(sl::PlainText(sl::ParseRichText("<sprite=0> <b>120</b>", 36)), " 120");
}

TEST(UiRichText, MalformedUtf8ReadsAsReplacementCharacters) {
    const std::string s = "a\xC3\xA9\xFF\xE2\x82";  // a, é, a stray byte, a cut-off sequence
    std::vector<char32_t> cps;
    for (size_t i = 0; i < s.size();) cps.push_back(sl::NextCodepoint(s, i));
    EXPECT_EQ(cps, (std::vector<char32_t>{U'a', 0xE9, 0xFFFD, 0xFFFD, 0xFFFD}));
}

class UiText : public uitest::UiWorld {
public:
    // A label at the top-left corner of the screen, 600 x 100.
    sl::Text& Label(const std::string& text, float size = 40) {
        auto& o = Element("Label", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {600, 100});
        auto& t = o.AddComponent<sl::Text>();
        t.fontSize = size;
        t.SetText(text);
        return t;
    }
};

TEST_F(UiText, LinkLookupFindsTheLinkUnderAPoint) {
    // Default advances at size 40: 20 a glyph, 10 a space. "Tap " ends at 70, "shop" spans 70..150.
    sl::Text& t = Label("Tap <link=\"shop\">shop</link> now");
    EXPECT_EQ(t.FindLinkAt({100, 1900}), "shop");
    EXPECT_EQ(t.FindLinkAt({30, 1900}), "");   // over "Tap"
    EXPECT_EQ(t.FindLinkAt({200, 1900}), "");  // over "now"
    EXPECT_EQ(t.FindLinkAt({100, 1850}), "");  // below the only line (48 high)

    // The window's font: 10 a glyph. The same text now has the link at 40..80.
    world.System<sl::UiMetrics>().SetGlyphAdvance([](char32_t, float, bool) { return 10.0f; });
    EXPECT_EQ(t.FindLinkAt({100, 1900}), "");
    EXPECT_EQ(t.FindLinkAt({60, 1900}), "shop");

    // A scaled screen maps pixels through the canvas scale.
    world.time().SetScreenSize(540, 960);
    EXPECT_EQ(t.FindLinkAt({30, 950}), "shop");
}

TEST_F(UiText, WrapsAtSpacesAndAligns) {
    // 20 a glyph, 10 a space: "aaaa bbbb cccc" is 140 wide; a 100-wide label holds one word per line.
    sl::Text& t = Label("aaaa <link=b>bbbb</link> cccc");
    t.GetComponent<sl::RectTransform>()->sizeDelta = {100, 200};
    t.alignment = sl::TextAlignment::UpperRight;
    const sl::TextLayout& l = t.layout();
    ASSERT_EQ(l.lines.size(), 3u);
    ASSERT_EQ(l.pieces.size(), 3u);
    EXPECT_EQ(l.pieces[0].text, "aaaa");
    EXPECT_EQ(l.pieces[1].text, "bbbb");
    EXPECT_EQ(l.pieces[2].text, "cccc");
    for (const sl::TextPiece& p : l.pieces) {
        EXPECT_FLOAT_EQ(p.x, 20.0f);  // right-aligned in 0..100 of the label's own space
        EXPECT_FLOAT_EQ(p.width, 80.0f);
    }
    EXPECT_FLOAT_EQ(l.lines[1].top, -48.0f);
    EXPECT_EQ(t.FindLinkAtLocal({50, -60}), "b");

    // Centred, with a hard line break and no wrap.
    t.wordWrap = false;
    t.alignment = sl::TextAlignment::MiddleCenter;
    t.SetText("ab\ncdef");
    const sl::TextLayout& m = t.layout();
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_FLOAT_EQ(m.pieces[0].x, 30.0f);
    EXPECT_FLOAT_EQ(m.pieces[1].x, 10.0f);
    EXPECT_FLOAT_EQ(m.lines[0].top, -100.0f + 48.0f);  // a 96-high block centred in 200
}

TEST_F(UiText, CoinAmountLaysOutTheSpriteAsAGlyph) {
    sl::Text& t = Label("<sprite=0> 120");
    const sl::TextLayout& l = t.layout();
    ASSERT_EQ(l.pieces.size(), 2u);
    EXPECT_EQ(l.pieces[0].sprite, 0);
    EXPECT_FLOAT_EQ(l.pieces[0].width, 40.0f);  // one font size wide
    EXPECT_EQ(l.pieces[1].text, " 120");
    EXPECT_FLOAT_EQ(l.pieces[1].x, 40.0f);
    EXPECT_EQ(t.parsedText(), " 120");
}

TEST_F(UiText, RunColourKeepsTheLabelAlphaForFades) {
    sl::Text& t = Label("<color=#ff0000>red</color> plain");
    t.SetColor({1, 1, 1, 0.5f});
    const auto& runs = t.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(t.RunColor(runs[0]), sl::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(t.RunColor(runs[1]), sl::Color(1, 1, 1, 0.5f));
    t.richText = false;
    EXPECT_EQ(t.runs().size(), 1u);
    EXPECT_EQ(t.runs()[0].text, "<color=#ff0000>red</color> plain");
}

}  // namespace
