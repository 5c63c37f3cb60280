#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Math.h"

namespace sl {

// A stretch of text in one style, or one inline sprite.
struct TextRun {
    std::string text;  // UTF-8; empty for a sprite
    int sprite = -1;   // index of an inline sprite (<sprite=0> is the coin icon), -1 for text
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  // false: the label's own colour
    Color color;
    float size = 0;    // font size
    std::string link;  // id of the enclosing <link>, empty outside links

    bool SameStyle(const TextRun& o) const {
        return bold == o.bold && italic == o.italic && hasColor == o.hasColor && (!hasColor || color == o.color) &&
               size == o.size && link == o.link;
    }
};

// Splits rich text into runs. Tags: <b>, <i>, <color=#rrggbb> (or #rrggbbaa or a plain colour
// name), <size=N> (or N%), <sprite=N>, <link="id">, and their closing forms. Anything else in
// angle brackets, and a closing tag with nothing open, stays in the text as written; a tag left
// open runs to the end.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize);

// The runs' text with the tags taken out (sprites leave nothing).
std::string PlainText(const std::vector<TextRun>& runs);

// Decodes one UTF-8 code point at i and moves i past it; malformed bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace sl
