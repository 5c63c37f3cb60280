/*
 * Turns tagged text into runs that each carry one style, and decodes UTF-8. ParseRichText gathers
 * characters in a pending string until ApplyTag accepts a tag. ApplyTag then flushes that string
 * under the old style before it changes the shared Style, so the order of flush and change decides
 * which text gets which look. A rejected tag changes nothing and its characters join the pending
 * text.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace sl {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes above 127 can be
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // Quotes come off only as a matching pair; the size test keeps a lone quote from counting as
    // both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        // Six or eight digits after the '#'; with six, alpha keeps its preset 1.
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        float ch[4] = {1, 1, 1, 1};
        // One turn per pair of digits: "#ff8000" gives 255, 128 and 0, or about 1, 0.5 and 0.
        for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
            const int hi = HexDigit(v[1 + 2 * k]), lo = HexDigit(v[2 + 2 * k]);
            if (hi < 0 || lo < 0) return std::nullopt;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    const std::string name = Lower(v);
    if (name == "white") return Color(1, 1, 1);
    if (name == "black") return Color(0, 0, 0);
    if (name == "red") return Color(1, 0, 0);
    if (name == "green") return Color(0, 1, 0);
    if (name == "blue") return Color(0, 0, 1);
    if (name == "yellow") return Color(1, 0.92f, 0.016f);
    if (name == "orange") return Color(1, 0.5f, 0);
    return std::nullopt;
}

template <class T>
bool ParseNumber(std::string_view v, T& out) {
    if (v.empty()) return false;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    // The whole string must be used up, so "12px" is refused rather than read as 12.
    return ec == std::errc() && p == end;
}

// The styles in force at the current position. Bold and italic are depths and the rest are stacks,
// so closing an inner tag brings back the outer value. Each kind is tracked apart, so tags of
// different kinds may overlap without being properly nested.
struct Style {
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<std::string> links;
};

// Applies a tag to the style; false when the tag is not one we know (it then stays as text).
// flush() is called just before the style changes, so the text before the tag keeps its style.
template <class Flush, class Sprite>
bool ApplyTag(std::string_view tag, Style& st, float baseSize, Flush&& flush, Sprite&& sprite) {
    if (tag.empty()) return false;
    const bool closing = tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    std::string_view name = tag, value;
    bool hasValue = false;
    if (const size_t eq = tag.find('='); eq != std::string_view::npos) {
        name = tag.substr(0, eq);
        value = tag.substr(eq + 1);
        hasValue = true;
    }
    const std::string n = Lower(name);
    if (closing) {
        if (hasValue) return false;
        // Both helpers refuse before flushing when nothing is open, which leaves the stray closing
        // tag in the text.
        auto pop = [&](auto& stack) {
            if (stack.empty()) return false;
            flush();
            stack.pop_back();
            return true;
        };
        auto down = [&](int& depth) {
            if (depth == 0) return false;
            flush();
            --depth;
            return true;
        };
        if (n == "b") return down(st.bold);
        if (n == "i") return down(st.italic);
        if (n == "color") return pop(st.colors);
        if (n == "size") return pop(st.sizes);
        if (n == "link") return pop(st.links);
        return false;
    }
    if ((n == "b" || n == "i") && !hasValue) {
        flush();
        ++(n == "b" ? st.bold : st.italic);
        return true;
    }
    if (!hasValue) return false;
    if (n == "color") {
        const auto c = ParseColor(value);
        if (!c) return false;
        flush();
        st.colors.push_back(*c);
        return true;
    }
    if (n == "size") {
        std::string_view v = Unquote(value);
        const bool percent = !v.empty() && v.back() == '%';
        if (percent) v.remove_suffix(1);
        float s = 0;
        // The negated test also refuses NaN, which from_chars can parse.
        if (!ParseNumber(v, s) || !(s > 0)) return false;
        flush();
        // A percentage refers to the base size, not the enclosing tag's: with a base of 40, 150%
        // is 60 even inside <size=20>.
        st.sizes.push_back(percent ? baseSize * s / 100.0f : s);
        return true;
    }
    if (n == "sprite") {
        int index = -1;
        if (!ParseNumber(Unquote(value), index) || index < 0) return false;
        // Text before the icon must become a run first, or it would end up after the icon.
        flush();
        sprite(index);
        return true;
    }
    if (n == "link") {
        const std::string_view id = Unquote(value);
        if (id.empty()) return false;
        flush();
        st.links.emplace_back(id);
        return true;
    }
    return false;
}

}  // namespace

// The caller must keep i below s.size(), as the first byte is read unchecked. The lead byte's high
// bits tell how many bytes follow, and its low bits start the value.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The sequence would run past the end. One byte is consumed, so the index still advances and a
    // caller's loop ends.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Skips just the lead byte, so a valid character right after it is still decoded.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233,
        // or U+00E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize) {
    std::vector<TextRun> runs;
    Style st;
    std::string pending;
    auto current = [&] {
        TextRun r;
        r.bold = st.bold > 0;
        r.italic = st.italic > 0;
        r.hasColor = !st.colors.empty();
        if (r.hasColor) r.color = st.colors.back();
        r.size = st.sizes.empty() ? baseSize : st.sizes.back();
        if (!st.links.empty()) r.link = st.links.back();
        return r;
    };
    auto flush = [&] {
        // Tags with nothing between them, as in <b></b>, leave no empty run.
        if (pending.empty()) return;
        TextRun r = current();
        // Joins text whose style came out the same, so "a<b></b>b" is one run. Sprite runs are
        // excluded because their text must stay empty.
        if (!runs.empty() && runs.back().sprite < 0 && runs.back().SameStyle(r)) {
            runs.back().text += pending;
        } else {
            r.text = std::move(pending);
            runs.push_back(std::move(r));
        }
        pending.clear();
    };
    auto sprite = [&](int index) {
        // An icon takes the style around it, including the size and the link.
        TextRun r = current();
        r.sprite = index;
        runs.push_back(std::move(r));
    };

    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            // A '<' that meets another '<' before any '>' is plain text. In "1 < 2 <b>x" the first
            // one is kept and the tag after it still works.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
                ApplyTag(text.substr(i + 1, close - i - 1), st, baseSize, flush, sprite)) {
                i = close + 1;
                continue;
            }
        }
        // Just one byte is added, even after a refused tag; the rest of that tag follows in later
        // turns.
        pending += c;
        ++i;
    }
    // Text after the last tag is still pending here.
    flush();
    return runs;
}

std::string PlainText(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) out += r.text;
    return out;
}

}  // namespace sl
