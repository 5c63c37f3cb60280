#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/FontAtlas.h"
#include "app/window/UiBatch.h"
#include "platform/object/Math.h"

namespace stompline::gfx {

// The look a run of rich text starts with.
struct TextStyle {
    float size = 36;  // canvas units (em)
    sl::Color color = sl::Color::White();
    bool bold = false;
    bool italic = false;
};

// One character (or sprite, or line break) of parsed rich text with its resolved look.
struct TextItem {
    uint32_t codepoint = 0;
    int sprite = -1;         // >= 0: <sprite=N>
    bool lineBreak = false;
    TextStyle style;
};

// Reads the tags the game writes: <b> <i> <color=#RRGGBB[AA]|name> <alpha=#AA> <size=N|N%|+N|-N>
// <sprite=N> (also <sprite index=N>) <br> <uppercase>/<allcaps> <lowercase>, each with its closing tag.
// Layout-only tags (<link>, <u>, <s>, <mark>, <nobr>, <font>, <align>, ...) are dropped; anything else
// that looks like a tag is shown as written. Invalid UTF-8 bytes show as U+FFFD.
std::vector<TextItem> ParseRichText(std::string_view text, const TextStyle& base);

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextLayoutParams {
    float pixelsPerUnit = 1;  // canvas units to window pixels
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = true;
    float lineSpacing = 0;  // extra space between lines, in ems
    float alpha = 1;        // multiplied into every colour (canvas groups)
};

struct TextLayoutResult {
    int lines = 0;
    float width = 0;   // widest line, pixels
    float height = 0;  // all lines, pixels
    UiRect inkBounds;  // union of drawn glyph quads
};

// Places the items in the box and appends their quads to the batch (when batch is not null).
TextLayoutResult LayoutText(FontAtlas& atlas, const std::vector<TextItem>& items, const UiRect& box, const TextLayoutParams& params,
                            UiBatch* batch);

bool ParseHexColor(std::string_view text, sl::Color& out);

}  // namespace stompline::gfx
