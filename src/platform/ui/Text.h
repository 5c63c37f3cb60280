#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RichText.h"

namespace sl {

enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// A stretch of one run on one line, placed in the label's own space (origin at the pivot).
struct TextPiece {
    size_t run = 0;    // index into runs()
    std::string text;  // UTF-8; empty for a sprite
    int sprite = -1;
    float x = 0;  // left edge
    float width = 0;
    float baseline = 0;
    int line = 0;
};

struct TextLine {
    float top = 0, bottom = 0, baseline = 0;
    float width = 0;  // without trailing spaces
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
};

// A label with rich text. It parses its text into runs, lays them out in its rect (wrapping at
// spaces, aligned) with the advances of UiMetrics, and finds the <link> under a point. The
// renderer draws the pieces of layout() where they stand.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool richText = true;
    bool wordWrap = true;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    const std::vector<TextRun>& runs();
    // The text without its tags.
    std::string parsedText() { return PlainText(runs()); }
    const TextLayout& layout();                    // in the element's current rect
    const TextLayout& LayoutIn(const Rect& rect);  // in a given rect of its own space
    // Id of the link under a screen point (pixels, origin bottom-left); empty when none.
    std::string FindLinkAt(const Vec2& screen);
    std::string FindLinkAtLocal(const Vec2& local);
    // A run's colour for drawing: its <color> (with the label's alpha) or the label's colour.
    Color RunColor(const TextRun& run) const;

    void Fields(FieldSet& f) override;

private:
    struct ParseKey {
        std::string text;
        float size = -1;
        bool rich = true;
        bool operator==(const ParseKey&) const = default;
    };
    struct LayoutKey {
        Rect rect;
        TextAlignment alignment = TextAlignment::UpperLeft;
        bool wrap = true;
        unsigned metrics = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    ParseKey parsedFor_;
    std::vector<TextRun> runs_;
    bool layoutValid_ = false;
    LayoutKey layoutFor_;
    TextLayout layout_;
};

}  // namespace sl
