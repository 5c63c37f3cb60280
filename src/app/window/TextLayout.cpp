/*
 * Turns marked-up UTF-8 text into textured quads in two stages. ParseRichText flattens the text
 * into items, each a character, a sprite or a line break carrying its complete style, so later
 * code needs no knowledge of tags. LayoutText measures the items with the font atlas, groups them
 * into lines and places those from the top down in coordinates with y up. Without a batch it does
 * the same work but only measures. Its placed entries point into the caller's items, which must
 * stay unchanged during the call.
 */
#include "app/window/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace stompline::gfx {

namespace {

// Decodes one code point at i, which must be inside s, and moves i past it. A stray or cut-off
// sequence uses up one byte and gives U+FFFD, so the caller's loop moves forward on bad input too.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Checks the bounds as well as the bit pattern, so at() may only be used after cont() has
    // agreed to the same offset.
    auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && cont(1)) {
        // The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
        const uint32_t cp = (static_cast<uint32_t>(c & 0x1F) << 6) | at(1);
        i += 2;
        // Overlong forms are refused: C0 80 would decode to 0, which fits in one byte. The whole
        // sequence is still consumed.
        return cp >= 0x80 ? cp : 0xFFFD;
    }
    if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const uint32_t cp = (static_cast<uint32_t>(c & 0x0F) << 12) | (at(1) << 6) | at(2);
        i += 3;
        // Besides overlong forms this refuses the surrogate range, which is not valid in UTF-8.
        return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? cp : 0xFFFD;
    }
    if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const uint32_t cp = (static_cast<uint32_t>(c & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        i += 4;
        return cp >= 0x10000 && cp <= 0x10FFFF ? cp : 0xFFFD;
    }
    ++i;
    return 0xFFFD;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
    return s;
}

// The whole text must be a finite number: "12" passes, "12x" and an overflowing value do not. out
// may have been changed even when this returns false.
bool ParseNumber(std::string_view s, float& out) {
    std::string tmp(s);
    if (tmp.empty()) return false;
    char* end = nullptr;
    out = std::strtof(tmp.c_str(), &end);
    return end && *end == 0 && std::isfinite(out);
}

bool ParseColorValue(std::string_view value, sl::Color& out) {
    value = Trim(value);
    if (!value.empty() && value.front() == '#') return ParseHexColor(value, out);
    static const std::map<std::string, sl::Color> named = {
        {"white", {1, 1, 1, 1}},          {"black", {0, 0, 0, 1}},          {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},           {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},      {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},  {"cyan", {0, 1, 1, 1}},           {"magenta", {1, 0, 1, 1}},
    };
    auto it = named.find(Lower(value));
    if (it == named.end()) return false;
    out = it->second;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* const kDroppedTags[] = {"link", "u", "s", "mark", "nobr", "font", "align", "voffset", "cspace", "mspace",
                                    "line-height", "indent", "margin", "smallcaps", "style", "gradient", "rotate",
                                    "width", "pos", "space", "material", "noparse", "line-indent", "page"};

}  // namespace

bool ParseHexColor(std::string_view text, sl::Color& out) {
    if (text.empty() || text.front() != '#') return false;
    text.remove_prefix(1);
    // Only the first text.size() entries are filled, and each case of the switch reads no further
    // than that.
    int v[8];
    for (size_t i = 0; i < text.size(); ++i) {
        // The index test has to come first, as it keeps a ninth digit from being written past v.
        if (i >= 8 || (v[i] = HexDigit(text[i])) < 0) return false;
    }
    auto pair = [&](int i) { return static_cast<float>(v[i] * 16 + v[i + 1]) / 255.0f; };
    // Multiplying by 17 doubles the digit: 8 becomes 0x88 = 136, and f becomes 255, so "#f80"
    // equals "#ff8800".
    auto single = [&](int i) { return static_cast<float>(v[i] * 17) / 255.0f; };
    switch (text.size()) {
        case 3: out = {single(0), single(1), single(2), 1}; return true;
        case 4: out = {single(0), single(1), single(2), single(3)}; return true;
        case 6: out = {pair(0), pair(2), pair(4), 1}; return true;
        case 8: out = {pair(0), pair(2), pair(4), pair(6)}; return true;
        default: return false;
    }
}

std::vector<TextItem> ParseRichText(std::string_view text, const TextStyle& base) {
    std::vector<TextItem> items;
    int bold = 0, italic = 0;
    // Colors, sizes and cases are stacks, so a closing tag brings back the value of the enclosing
    // one.
    std::vector<sl::Color> colors;
    std::vector<float> sizes;
    std::vector<int> cases;  // 1 upper, 2 lower
    // Negative means not set. There is no stack here: a closing alpha tag drops the override
    // altogether.
    float alpha = -1;
    auto current = [&] {
        TextStyle s = base;
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        if (!colors.empty()) s.color = colors.back();
        // Applied after the color, so an alpha tag outranks the color's own alpha, even when the
        // color tag comes later.
        if (alpha >= 0) s.color.a = alpha;
        if (!sizes.empty()) s.size = sizes.back();
        return s;
    };
    auto push = [&](uint32_t cp) {
        // Outside ASCII, only the Cyrillic letters below change, and only to upper case.
        if (!cases.empty() && cp < 128) {
            cp = static_cast<uint32_t>(cases.back() == 1 ? std::toupper(static_cast<int>(cp)) : std::tolower(static_cast<int>(cp)));
        } else if (!cases.empty() && cases.back() == 1 && cp >= 0x430 && cp <= 0x44F) {
            cp -= 0x20;  // Cyrillic lower to upper
        }
        TextItem item;
        item.codepoint = cp;
        item.style = current();
        items.push_back(item);
    };
    // Takes the text between the brackets and returns true when the tag is consumed. On false the
    // caller shows the tag as ordinary characters, so a refusal must leave the style state
    // untouched.
    auto handleTag = [&](std::string_view tag) -> bool {
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing) tag.remove_prefix(1);
        const size_t eq = tag.find('=');
        const size_t space = tag.find(' ');
        // The name ends at the first '=' or space. npos is the largest size_t, so min picks
        // whichever exists: "size=120%" gives "size", and a tag with neither is taken whole.
        const size_t nameEnd = std::min(eq, space);
        const std::string name = Lower(tag.substr(0, nameEnd));
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : Trim(tag.substr(eq + 1));
        if (name == "b") {
            // Held at zero, so a stray closing tag does not cancel a later opening one.
            bold = closing ? std::max(0, bold - 1) : bold + 1;
            return true;
        }
        if (name == "i") {
            italic = closing ? std::max(0, italic - 1) : italic + 1;
            return true;
        }
        if (name == "color") {
            if (closing) {
                if (!colors.empty()) colors.pop_back();
                return true;
            }
            sl::Color c;
            if (!ParseColorValue(value, c)) return false;
            colors.push_back(c);
            return true;
        }
        if (name == "alpha") {
            if (closing) {
                alpha = -1;
                return true;
            }
            const std::string_view v = Trim(value);
            if (v.size() != 3 || v[0] != '#' || HexDigit(v[1]) < 0 || HexDigit(v[2]) < 0) return false;
            // "#80" gives 128 / 255, about 0.5.
            alpha = static_cast<float>(HexDigit(v[1]) * 16 + HexDigit(v[2])) / 255.0f;
            return true;
        }
        if (name == "size") {
            if (closing) {
                if (!sizes.empty()) sizes.pop_back();
                return true;
            }
            // Percentages and signed steps build on the size in force: from 40, two nested tags of
            // 50% give 20 and then 10.
            const float now = sizes.empty() ? base.size : sizes.back();
            std::string_view v = Trim(value);
            float n = 0;
            if (!v.empty() && v.back() == '%') {
                if (!ParseNumber(v.substr(0, v.size() - 1), n)) return false;
                sizes.push_back(now * n / 100.0f);
            } else if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
                if (!ParseNumber(v, n)) return false;
                sizes.push_back(std::max(0.0f, now + n));
            } else {
                if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "em") {
                    if (!ParseNumber(v.substr(0, v.size() - 2), n)) return false;
                    // An em is measured against the base size, not the enclosing size tag.
                    n *= base.size;
                } else if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") {
                    if (!ParseNumber(v.substr(0, v.size() - 2), n)) return false;
                } else if (!ParseNumber(v, n)) {
                    return false;
                }
                sizes.push_back(std::max(0.0f, n));
            }
            return true;
        }
        if (name == "sprite" && !closing) {
            std::string_view v = value;
            // Lowering keeps the byte count, so positions found in this copy are valid in tag as
            // well.
            const std::string lowered = Lower(tag);
            const size_t idx = lowered.find("index=");
            if (idx != std::string::npos) {
                v = Trim(tag.substr(idx + 6));
                v = v.substr(0, v.find(' '));
            } else if (lowered.find("name=") != std::string::npos) {
                // The name "coin" maps to sprite 0; another name gives -1, which the range check
                // below still accepts, so the tag is consumed.
                v = Lower(Trim(tag.substr(lowered.find("name=") + 5))) == "coin" ? "0" : "-1";
            } else if (v.find(' ') != std::string_view::npos) {
                v = v.substr(0, v.find(' '));
            }
            float n = 0;
            // Indices above 0 pass too: LayoutText gives them a sprite's advance but draws the
            // coin for 0 only.
            if (!ParseNumber(Trim(v), n) || n < -1) return false;
            TextItem item;
            item.sprite = static_cast<int>(n);
            item.style = current();
            items.push_back(item);
            return true;
        }
        if (name == "br" && !closing) {
            TextItem item;
            item.lineBreak = true;
            item.style = current();
            items.push_back(item);
            return true;
        }
        if (name == "uppercase" || name == "allcaps" || name == "lowercase") {
            if (closing) {
                // The three case tags share one stack, so a closing tag ends the innermost case
                // whichever of the names it bears.
                if (!cases.empty()) cases.pop_back();
            } else {
                cases.push_back(name == "lowercase" ? 2 : 1);
            }
            return true;
        }
        // These tags are swallowed without effect, opening or closing, and the text between them
        // stays. An unlisted name falls through to false.
        for (const char* dropped : kDroppedTags) {
            if (name == dropped) return true;
        }
        return false;
    };

    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t reopen = text.find('<', i + 1);
            // A tag needs 1 to 127 characters between its brackets and no other '<' among them. In
            // "1 < 2 <b>x" the first '<' is therefore shown as it is and the second starts a tag.
            // When handleTag refuses, the '<' falls through and is decoded like other characters.
            if (close != std::string_view::npos && close - i <= 128 && (reopen == std::string_view::npos || reopen > close) &&
                close > i + 1 && handleTag(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        if (c == '\n') {
            TextItem item;
            item.lineBreak = true;
            item.style = current();
            items.push_back(item);
            ++i;
            continue;
        }
        // Dropped, so "\r\n" makes one break and not two.
        if (c == '\r') {
            ++i;
            continue;
        }
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\t') cp = ' ';
        push(cp);
    }
    return items;
}

namespace {
// One measured item, at the same index as in items.
struct Placed {
    const TextItem* item = nullptr;
    GlyphInfo glyph;  // copy: the atlas may move on while we lay out
    FontStyle font = FontStyle::Regular;
    float scale = 1;     // pixels per baked pixel
    float advance = 0;   // pixels, kerning with the previous glyph included
    float ascent = 0, descent = 0, lineHeight = 0;  // pixels
    bool space = false;
};

// Each line starts where the previous one ended. A break item belongs to the line it closes.
struct Line {
    size_t begin = 0, end = 0;  // [begin, end) of placed
    float width = 0;
    float ascent = 0, descent = 0, height = 0;
};

constexpr float kSpriteSize = 1.0f;     // ems
constexpr float kSpriteAdvance = 1.08f; // ems
constexpr float kSpriteDrop = 0.12f;    // ems below the baseline
constexpr float kItalicShear = 0.21f;
}  // namespace

TextLayoutResult LayoutText(FontAtlas& atlas, const std::vector<TextItem>& items, const UiRect& box, const TextLayoutParams& params,
                            UiBatch* batch) {
    TextLayoutResult result;
    std::vector<Placed> placed;
    placed.reserve(items.size());
    const Placed* prev = nullptr;
    for (const TextItem& item : items) {
        Placed p;
        p.item = &item;
        p.font = item.style.bold ? FontStyle::Bold : FontStyle::Regular;
        const float em = item.style.size * params.pixelsPerUnit;
        p.scale = em / FontAtlas::kBaseSize;
        p.ascent = atlas.ascent(p.font) * p.scale;
        p.descent = -atlas.descent(p.font) * p.scale;
        // lineSpacing counts in ems, added to the font's own line height.
        p.lineHeight = atlas.lineHeight(p.font) * p.scale + params.lineSpacing * em;
        if (item.lineBreak) {
            placed.push_back(p);
            prev = nullptr;
            continue;
        }
        if (item.sprite >= 0) {
            p.advance = kSpriteAdvance * em;
        } else {
            p.glyph = atlas.Glyph(p.font, item.codepoint);
            p.advance = p.glyph.advance * p.scale;
            p.space = item.codepoint == ' ' || item.codepoint == 0x3000;
            // Kerning belongs to the pair: it widens or narrows the step from the previous glyph.
            if (prev && prev->item->sprite < 0 && prev->font == p.font && prev->scale == p.scale) {
                // p is not pushed yet, so back() is still the previous glyph. Putting the
                // correction into its advance lets wrapping, measuring and drawing agree. Pairs
                // that differ in font or scale, or involve a sprite, get none.
                placed.back().advance += atlas.Kerning(p.font, prev->glyph, p.glyph) * p.scale;
            }
        }
        placed.push_back(p);
        prev = &placed.back();
    }

    // Break into lines: at explicit breaks, and (wrapping) after the last space that still fits.
    std::vector<Line> lines;
    Line line;
    float width = 0;
    // SIZE_MAX means that no space has been seen on the current line.
    size_t lastSpace = SIZE_MAX;
    auto finish = [&](size_t end, size_t next) {
        line.end = end;
        lines.push_back(line);
        line = Line{};
        line.begin = next;
        width = 0;
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        if (p.item->lineBreak) {
            // The break goes into the line it ends, so a blank line takes its height from the
            // break's own style.
            finish(i + 1, i + 1);
            continue;
        }
        // Spaces never cause a wrap: they may hang over the edge and are left out of the width
        // later. The test against line.begin keeps at least one item on a line, so a glyph wider
        // than the box gets its own line. The 0.01 absorbs rounding when the box is exactly as
        // wide as the text.
        if (params.wrap && !p.space && i > line.begin && width + p.advance > box.width + 0.01f) {
            if (lastSpace != SIZE_MAX && lastSpace > line.begin) {
                // With a box of 100 and advances of 20, "aaa bbb" overflows at the second b: the
                // line becomes [0, 4), the first b is measured again as 20, and the whole word
                // continues below.
                const size_t next = lastSpace + 1;
                finish(next, next);
                // Re-measure what moved to the new line.
                for (size_t k = next; k < i; ++k) width += placed[k].advance;
            } else {
                // No usable space on this line, so the word itself is split before item i.
                finish(i, i);
            }
        }
        if (p.space) lastSpace = i;
        width += p.advance;
    }
    // Text ending in a break gets no further line: "a\n" is the single line [0, 2). Empty input
    // still gets one empty line, so result.lines is at least 1.
    if (line.begin < placed.size() || lines.empty()) finish(placed.size(), placed.size());

    float total = 0;
    for (Line& l : lines) {
        float w = 0, trailing = 0;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Placed& p = placed[k];
            l.ascent = std::max(l.ascent, p.ascent);
            l.descent = std::max(l.descent, p.descent);
            l.height = std::max(l.height, p.lineHeight);
            if (p.item->lineBreak) continue;
            w += p.advance;
            // Sums the run of spaces at the end of the line and starts over at other items. With
            // advances of 10, "ab" and two spaces has w = 40 and trailing = 20, so centering and
            // right alignment use 20.
            trailing = p.space ? trailing + p.advance : 0;
        }
        if (l.height == 0) {
            // An empty last line after a break: as tall as the text's own size.
            const FontStyle f = FontStyle::Regular;
            // The conditional yields a temporary, which the const reference keeps alive to the end
            // of the block.
            const TextStyle& s = items.empty() ? TextStyle{} : items.back().style;
            const float scale = s.size * params.pixelsPerUnit / FontAtlas::kBaseSize;
            l.ascent = atlas.ascent(f) * scale;
            l.descent = -atlas.descent(f) * scale;
            l.height = atlas.lineHeight(f) * scale + params.lineSpacing * s.size * params.pixelsPerUnit;
        }
        l.width = w - trailing;
        result.width = std::max(result.width, l.width);
        total += l.height;
    }
    // The last line needs only its own ink, not the gap to a next line.
    if (!lines.empty()) total -= std::max(0.0f, lines.back().height - (lines.back().ascent + lines.back().descent));
    result.height = total;
    result.lines = static_cast<int>(lines.size());

    float top = box.top();
    // For a box from 0 to 100 and a total of 60, the text starts at 80 in the middle and at 60 at
    // the bottom. Text taller than the box sticks out equally on both sides when centered.
    if (params.alignV == TextAlignV::Middle) top = box.top() - (box.height - total) * 0.5f;
    if (params.alignV == TextAlignV::Bottom) top = box.y + total;

    bool anyInk = false;
    float inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
    float y = top;
    for (const Line& l : lines) {
        // The largest ascent on the line sets one baseline, so mixed sizes stand on the same
        // level.
        const float baseline = y - l.ascent;
        float x = box.x;
        if (params.alignH == TextAlignH::Center) x = box.x + (box.width - l.width) * 0.5f;
        if (params.alignH == TextAlignH::Right) x = box.right() - l.width;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Placed& p = placed[k];
            if (p.item->lineBreak) continue;
            const TextStyle& st = p.item->style;
            sl::Color color = st.color;
            color.a *= params.alpha;
            UiRect quad{};
            bool draw = false;
            if (p.item->sprite == 0) {
                const float em = st.size * params.pixelsPerUnit;
                const SpriteInfo& coin = atlas.Sprite(BuiltinSprite::Coin);
                // The quad is centered in its advance: at 50 pixels per em it starts 2 pixels in
                // and 6 below the baseline, and x moves on by 54.
                quad = {x + (kSpriteAdvance - kSpriteSize) * 0.5f * em, baseline - kSpriteDrop * em, kSpriteSize * em, kSpriteSize * em};
                // Sprites keep their own colours; only the alpha follows the text.
                if (batch) batch->AddQuad(quad, coin.u0, coin.v0, coin.u1, coin.v1, sl::Color(1, 1, 1, color.a));
                draw = true;
            } else if (p.glyph.drawable) {
                quad = {x + p.glyph.x0 * p.scale, baseline + p.glyph.y0 * p.scale, (p.glyph.x1 - p.glyph.x0) * p.scale,
                        (p.glyph.y1 - p.glyph.y0) * p.scale};
                // Smooth the distance field over about one screen pixel.
                const float perBakedPixel = 128.0f / FontAtlas::kPadding / 255.0f;
                // Smaller text needs more smoothing: at half the scale a screen pixel spans two
                // baked pixels, so the value doubles until the clamp stops it. The lower bound on
                // the scale avoids a division by zero for text of size 0.
                const float smoothing = std::clamp(0.5f * perBakedPixel / std::max(p.scale, 1e-3f), 0.004f, 0.5f);
                // The slant grows with the quad's height: 4.2 pixels for a quad 20 high.
                const float shear = st.italic ? kItalicShear * quad.height : 0;
                if (batch) batch->AddQuad(quad, p.glyph.u0, p.glyph.v0, p.glyph.u1, p.glyph.v1, color, smoothing, shear);
                draw = true;
            }
            if (draw) {
                // The first quad sets the bounds; starting from the zeros would pull the origin
                // into them.
                if (!anyInk) {
                    inkX0 = quad.x;
                    inkY0 = quad.y;
                    inkX1 = quad.right();
                    inkY1 = quad.top();
                    anyInk = true;
                } else {
                    inkX0 = std::min(inkX0, quad.x);
                    inkY0 = std::min(inkY0, quad.y);
                    inkX1 = std::max(inkX1, quad.right());
                    inkY1 = std::max(inkY1, quad.top());
                }
            }
            // Done for undrawn items too, which is how spaces take up room.
            x += p.advance;
        }
        y -= l.height;
    }
    // Without a drawn quad, inkBounds keeps its default value.
    if (anyInk) result.inkBounds = {inkX0, inkY0, inkX1 - inkX0, inkY1 - inkY0};
    return result;
}

}  // namespace stompline::gfx
