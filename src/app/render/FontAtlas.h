#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace stompline::gfx {

enum class FontStyle { Regular = 0, Bold = 1 };

// A glyph as a signed-distance field in the atlas. Offsets are in pixels at kBaseSize, from the pen
// position on the baseline, y up.
struct GlyphInfo {
    bool drawable = false;  // false for spaces and glyphs the font lacks a shape for
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
    int glyphIndex = 0;
};

// A picture in the atlas (coin icon, solid white, soft shapes). Border: 9-slice margins in pixels.
struct SpriteInfo {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
    int border = 0;
};

enum class BuiltinSprite { White = 0, Coin = 1, Circle = 2, RoundedRect = 3, Count = 4 };

// One RGBA texture holding the two UI fonts (baked on demand from the TrueType files with
// stb_truetype), the built-in sprites and the sprite pictures of the content. Glyph texels are
// white with the distance field in alpha.
class FontAtlas {
public:
    static constexpr float kBaseSize = 40.0f;  // em size in pixels the fields are baked at
    static constexpr int kPadding = 6;         // field reach beyond the outline, in baked pixels
    static constexpr int kAtlasSize = 1024;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads both font files. False with a reason when a file is unusable.
    bool Load(const std::string& regularPath, const std::string& boldPath, std::string& error);
    bool loaded() const { return loaded_; }
    // Starts computing the distance fields of printable ASCII in both styles on helper threads,
    // so the text of the first frames need not wait for them. They go into the atlas, in the
    // order text asks for them, as before. Without threads it does nothing.
    void PrepareCommonGlyphs();

    const GlyphInfo& Glyph(FontStyle style, uint32_t codepoint);
    float Kerning(FontStyle style, const GlyphInfo& left, const GlyphInfo& right) const;
    // Vertical metrics in pixels at kBaseSize.
    float ascent(FontStyle s) const { return fonts_[static_cast<size_t>(s)].ascent; }
    float descent(FontStyle s) const { return fonts_[static_cast<size_t>(s)].descent; }
    float lineHeight(FontStyle s) const;
    const SpriteInfo& Sprite(BuiltinSprite s) const { return sprites_[static_cast<size_t>(s)]; }
    // Packs a picture (RGBA rows, top first) into the atlas; false when there is no room left.
    bool AddImage(const uint8_t* rgba, int width, int height, int border, SpriteInfo& out);
    // A texel inside the white sprite (for plain coloured quads).
    float whiteU() const { return whiteU_; }
    float whiteV() const { return whiteV_; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rows touched since the last call (for partial texture uploads); false when nothing changed.
    bool TakeDirtyRows(int& firstRow, int& rowCount);
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    struct Font;
    struct FontSlot {
        std::shared_ptr<Font> font;
        float scale = 0;
        float ascent = 0, descent = 0, lineGap = 0;
    };
    bool Allocate(int w, int h, int& x, int& y);
    void MarkDirty(int y, int h);
    void BuildSprites();
    GlyphInfo Bake(FontStyle style, uint32_t codepoint);
    // A distance field as stb_truetype makes it (null when the glyph has none).
    struct Field {
        unsigned char* sdf = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    static constexpr uint32_t kFirstCommon = 32, kLastCommon = 126;
    Field MakeField(FontStyle style, int index) const;
    Field TakePrepared(FontStyle style, uint32_t codepoint);
    void StopPreparing();

    std::array<FontSlot, 2> fonts_;
    std::unordered_map<uint64_t, GlyphInfo> glyphs_;
    std::array<SpriteInfo, static_cast<size_t>(BuiltinSprite::Count)> sprites_{};
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyFirst_ = -1, dirtyEnd_ = -1;
    float whiteU_ = 0, whiteV_ = 0;
    bool loaded_ = false;
    bool fullWarned_ = false;
    // Per style: the helper computing the common fields, and what it made (by codepoint).
    std::array<std::thread, 2> preparers_;
    std::array<std::vector<Field>, 2> prepared_;
};

}  // namespace stompline::gfx
