/*
 * Turns a label's text into placed pieces in two cached stages: runs() parses again when the text,
 * font size or rich-text flag has changed, and LayoutIn() measures the runs with UiMetrics, breaks
 * them into lines and places them in a rect. Pieces hold indexes into runs_, so a fresh parse also
 * drops the layout. Link lookup goes through layout() first and then tests the point against the
 * pieces. The y axis points up, so lines are stacked downwards from a top edge.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <limits>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMetrics.h"

namespace sl {

SL_REGISTER_COMPONENT(Text);

namespace {

struct Glyph {
    size_t run;
    size_t begin, end;  // bytes in the run's text
    float advance;
    float size;
    bool space = false;
    bool newline = false;
    bool sprite = false;
};

}  // namespace

const std::vector<TextRun>& Text::runs() {
    ParseKey key{text, fontSize, richText};
    if (!(key == parsedFor_)) {
        if (richText) {
            runs_ = ParseRichText(text, fontSize);
        } else {
            runs_.clear();
            if (!text.empty()) {
                TextRun r;
                r.text = text;
                r.size = fontSize;
                runs_.push_back(std::move(r));
            }
        }
        parsedFor_ = std::move(key);
        // LayoutKey does not hold the text, so without this the old pieces would go on indexing
        // into the replaced runs.
        layoutValid_ = false;
    }
    return runs_;
}

const TextLayout& Text::layout() {
    RectTransform* rt = rectTransform();
    return LayoutIn(rt ? rt->rect() : Rect());
}

// The result refers to the one cached layout, so a call with another rect overwrites what an
// earlier caller still holds. runs() has to come before the cache test because it may clear
// layoutValid_.
const TextLayout& Text::LayoutIn(const Rect& rect) {
    const std::vector<TextRun>& rs = runs();
    const UiMetrics& metrics = world().System<UiMetrics>();
    LayoutKey key{rect, alignment, wordWrap, metrics.version()};
    if (layoutValid_ && key == layoutFor_) return layout_;
    layoutFor_ = key;
    layoutValid_ = true;
    layout_ = {};

    std::vector<Glyph> glyphs;
    for (size_t r = 0; r < rs.size(); ++r) {
        const TextRun& run = rs[r];
        if (run.sprite >= 0) {
            glyphs.push_back({r, 0, 0, metrics.SpriteAdvance(run.size), run.size, false, false, true});
            continue;
        }
        for (size_t i = 0; i < run.text.size();) {
            const size_t begin = i;
            const char32_t cp = NextCodepoint(run.text, i);
            Glyph g{r, begin, i, 0, run.size};
            g.newline = cp == U'\n';
            g.space = cp == U' ' || cp == U'\t';
            if (!g.newline && cp != U'\r') g.advance = metrics.Advance(cp, run.size, run.bold);
            glyphs.push_back(g);
        }
    }

    // Lines as glyph ranges; a wrap consumes the space it breaks at.
    struct Range {
        size_t begin, end;
    };
    std::vector<Range> lines;
    // Without wrapping, or in a rect with no width, only newlines break lines.
    const float maxWidth = wordWrap && rect.width > 0 ? rect.width : std::numeric_limits<float>::infinity();
    size_t lineStart = 0;
    float width = 0;
    size_t lastSpace = std::numeric_limits<size_t>::max();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.newline) {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            width = 0;
            lastSpace = std::numeric_limits<size_t>::max();
            continue;
        }
        // Spaces may hang over the edge, and a line's first glyph stays even when it is too wide,
        // or the line would come out empty. With 10 per letter, 5 per space and a width of 100,
        // "aaaa bbbb cc" reaches exactly 100 at the first c, which fits; the second c makes 110
        // and breaks at the space before the word.
        if (!g.space && i > lineStart && width + g.advance > maxWidth + 1e-3f) {
            if (lastSpace != std::numeric_limits<size_t>::max() && lastSpace > lineStart) {
                lines.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
                width = 0;
                // The part of the word already passed moves to the new line, so its width is
                // summed again: 10 for the first c in that example.
                for (size_t k = lineStart; k < i; ++k) width += glyphs[k].advance;
            } else {
                lines.push_back({lineStart, i});  // one word wider than the rect: break inside it
                lineStart = i;
                width = 0;
            }
            lastSpace = std::numeric_limits<size_t>::max();
        }
        width += g.advance;
        if (g.space) lastSpace = i;
    }
    // The rest is added even when empty: empty text gives one empty line, and a final newline is
    // followed by one.
    lines.push_back({lineStart, glyphs.size()});

    // Line boxes, then the block placed by the vertical alignment.
    std::vector<float> heights;
    float total = 0;
    for (const Range& l : lines) {
        float h = 0;
        for (size_t k = l.begin; k < l.end; ++k) h = std::max(h, metrics.LineHeight(glyphs[k].size));
        // An empty line has no glyph to measure and takes the height of the label's own font size.
        if (h == 0) h = metrics.LineHeight(fontSize);
        heights.push_back(h);
        total += h;
    }
    const int a = static_cast<int>(alignment);
    // This relies on the enum counting in rows of three: MiddleRight is 5, so 5 / 3 = 1 means
    // middle and 5 % 3 = 2 means right.
    const int vertical = a / 3, horizontal = a % 3;
    float top = rect.yMax();
    if (vertical == 1) top = rect.center().y + total * 0.5f;
    if (vertical == 2) top = rect.y + total;

    for (size_t li = 0; li < lines.size(); ++li) {
        Range l = lines[li];
        while (l.end > l.begin && glyphs[l.end - 1].space) --l.end;  // trailing spaces neither show nor count
        TextLine line;
        line.top = top;
        line.bottom = top - heights[li];
        line.baseline = top - heights[li] * metrics.BaselineFromTop();
        for (size_t k = l.begin; k < l.end; ++k) line.width += glyphs[k].advance;
        float x = rect.x;
        if (horizontal == 1) x = rect.center().x - line.width * 0.5f;
        if (horizontal == 2) x = rect.xMax() - line.width;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Glyph& g = glyphs[k];
            const TextRun& run = rs[g.run];
            TextPiece* last = layout_.pieces.empty() ? nullptr : &layout_.pieces.back();
            // Neighbouring glyphs of one run on one line share a piece, whose x stays that of its
            // first glyph. A sprite gets a piece of its own.
            const bool extend =
                last && !g.sprite && last->sprite < 0 && last->run == g.run && last->line == static_cast<int>(li);
            if (extend) {
                last->text.append(run.text, g.begin, g.end - g.begin);
                last->width += g.advance;
            } else {
                TextPiece p;
                p.run = g.run;
                p.sprite = g.sprite ? run.sprite : -1;
                if (!g.sprite) p.text.assign(run.text, g.begin, g.end - g.begin);
                p.x = x;
                p.width = g.advance;
                p.baseline = line.baseline;
                p.line = static_cast<int>(li);
                layout_.pieces.push_back(std::move(p));
            }
            x += g.advance;
        }
        layout_.lines.push_back(line);
        top = line.bottom;
    }
    return layout_;
}

// layout() also refreshes runs_, so the indexes in the pieces match it. A hit box spans the
// piece's width and the full height of its line, edges included, and the first match wins.
std::string Text::FindLinkAtLocal(const Vec2& local) {
    const TextLayout& l = layout();
    for (const TextPiece& p : l.pieces) {
        const TextRun& run = runs_[p.run];
        if (run.link.empty()) continue;
        const TextLine& line = l.lines[static_cast<size_t>(p.line)];
        if (local.x >= p.x && local.x <= p.x + p.width && local.y >= line.bottom && local.y <= line.top)
            return run.link;
    }
    return {};
}

std::string Text::FindLinkAt(const Vec2& screen) {
    RectTransform* rt = rectTransform();
    Vec2 local;
    if (!rt || !rt->ScreenToLocalPoint(screen, local)) return {};
    return FindLinkAtLocal(local);
}

// A run's colour replaces red, green and blue but multiplies alpha, so fading the label fades
// coloured text too: 0.5 in both gives 0.25.
Color Text::RunColor(const TextRun& run) const {
    const Color own = color();
    if (!run.hasColor) return own;
    return Color(run.color.r, run.color.g, run.color.b, run.color.a * own.a);
}

void Text::Fields(FieldSet& f) {
    Graphic::Fields(f);
    f.Field("text", text);
    f.Field("fontSize", fontSize);
    f.Enum("alignment", alignment,
           {{"UpperLeft", TextAlignment::UpperLeft},
            {"UpperCenter", TextAlignment::UpperCenter},
            {"UpperRight", TextAlignment::UpperRight},
            {"MiddleLeft", TextAlignment::MiddleLeft},
            {"MiddleCenter", TextAlignment::MiddleCenter},
            {"MiddleRight", TextAlignment::MiddleRight},
            {"LowerLeft", TextAlignment::LowerLeft},
            {"LowerCenter", TextAlignment::LowerCenter},
            {"LowerRight", TextAlignment::LowerRight}});
    f.Field("richText", richText);
    f.Field("wordWrap", wordWrap);
}

}  // namespace sl
