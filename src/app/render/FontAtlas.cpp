/*
 * Packs glyphs and pictures into one RGBA pixel array and records which rows changed for the next
 * texture upload. Load reads the fonts and builds the sprites. After that, Glyph looks in its
 * cache and on a miss calls Bake, which takes a distance field from the helper threads or computes
 * it on the spot, then copies it into space found by Allocate. The atlas, its cache and the dirty
 * rows have no lock and belong to the calling thread; helpers only read the fonts and fill their
 * own lists. They must be joined before the fonts or those lists change.
 */
#include "app/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/device/Log.h"
#include "stb_truetype.h"

namespace stompline::gfx {

// The stb font info points into data without copying it, so the bytes must stay in place and live
// as long as info does.
struct FontAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {
// The style sits above the 32 bits of the codepoint, so regular and bold versions of a character
// get different keys.
uint64_t Key(FontStyle s, uint32_t cp) { return (static_cast<uint64_t>(s) << 32) | cp; }

// An S-shaped step from 0 at edge0 to 1 at edge1, 0.5 halfway. The edges must differ, or it
// divides by zero.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

FontAtlas::FontAtlas() : pixels_(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0) {}
FontAtlas::~FontAtlas() { StopPreparing(); }

// Joining comes first because a running helper still writes to the list. Only fields nobody took
// are freed here, since TakePrepared leaves an empty one behind.
void FontAtlas::StopPreparing() {
    for (size_t i = 0; i < 2; ++i) {
        if (preparers_[i].joinable()) preparers_[i].join();
        for (Field& f : prepared_[i]) stbtt_FreeSDF(f.sdf, nullptr);
        prepared_[i].clear();
    }
}

FontAtlas::Field FontAtlas::MakeField(FontStyle style, int index) const {
    const FontSlot& slot = fonts_[static_cast<size_t>(style)];
    Field f;
    // The outline has the value 128 and each baked pixel away from it changes that by 128 / 6,
    // about 21.3. So 3 pixels outside gives 64, and 6 pixels outside reaches 0, just where the
    // padding ends.
    f.sdf = stbtt_GetGlyphSDF(&slot.font->info, slot.scale, index, kPadding, 128, 128.0f / kPadding, &f.w, &f.h,
                              &f.xoff, &f.yoff);
    return f;
}

void FontAtlas::PrepareCommonGlyphs() {
    if (!loaded_) return;
    for (size_t i = 0; i < 2; ++i) {
        // A style that was already prepared is left alone. Its list keeps its size even after all
        // fields are taken, so another call starts no new helper until StopPreparing clears it.
        if (preparers_[i].joinable() || !prepared_[i].empty()) continue;
        const auto style = static_cast<FontStyle>(i);
        std::vector<Field>& out = prepared_[i];
        // Sized before the helper starts: the frame thread reads it only after joining.
        out.resize(kLastCommon - kFirstCommon + 1);
        try {
            // Each helper writes only to its own style's list and reads the font without changing
            // it, so the two need no lock between them.
            preparers_[i] = std::thread([this, style, &out] {
                const stbtt_fontinfo* info = &fonts_[static_cast<size_t>(style)].font->info;
                for (uint32_t cp = kFirstCommon; cp <= kLastCommon; ++cp) {
                    const int index = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
                    // Missing and empty glyphs keep a null field, and Bake deals with them itself.
                    if (index != 0 && !stbtt_IsGlyphEmpty(info, index))
                        out[cp - kFirstCommon] = MakeField(style, index);
                }
            });
        } catch (const std::system_error&) {
            out.clear();  // baked on first use instead
        }
    }
}

FontAtlas::Field FontAtlas::TakePrepared(FontStyle style, uint32_t codepoint) {
    const size_t i = static_cast<size_t>(style);
    if (codepoint < kFirstCommon || codepoint > kLastCommon || prepared_[i].empty()) return {};
    if (preparers_[i].joinable()) preparers_[i].join();  // started long before the first text; done by now
    // The field passes to the caller, who must free it. Clearing the slot keeps StopPreparing from
    // freeing it a second time. 'A' is codepoint 65 and sits in slot 33.
    Field f = prepared_[i][codepoint - kFirstCommon];
    prepared_[i][codepoint - kFirstCommon] = Field{};
    return f;
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
    // Helpers may still be reading the current fonts, so they have to finish before a slot is
    // replaced. Their leftover fields go too, as they belong to the old fonts.
    StopPreparing();
    const std::string paths[2] = {regularPath, boldPath};
    for (size_t i = 0; i < 2; ++i) {
        auto font = std::make_shared<Font>();
        std::ifstream in(paths[i], std::ios::binary);
        if (!in) {
            error = "cannot read the font " + paths[i];
            return false;
        }
        font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
        if (font->data.size() < 12 || offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
            error = "the font " + paths[i] + " is not a TrueType font";
            return false;
        }
        FontSlot& slot = fonts_[i];
        slot.font = font;
        // Turns font units into baked pixels: with 2048 units per em the scale is 40 / 2048, and
        // an advance of 1024 units becomes 20 pixels.
        slot.scale = stbtt_ScaleForMappingEmToPixels(&font->info, kBaseSize);
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&font->info, &a, &d, &g);
        slot.ascent = static_cast<float>(a) * slot.scale;
        slot.descent = static_cast<float>(d) * slot.scale;
        slot.lineGap = static_cast<float>(g) * slot.scale;
    }
    BuildSprites();
    loaded_ = true;  // glyphs are baked as text first needs them
    return true;
}

float FontAtlas::lineHeight(FontStyle s) const {
    const FontSlot& f = fonts_[static_cast<size_t>(s)];
    // Descent is negative below the baseline, so subtracting it adds its depth: 36 - (-9) + 2
    // gives 47.
    return f.ascent - f.descent + f.lineGap;
}

// Fills the atlas in shelves, left to right. When a width no longer fits, a new shelf starts above
// the tallest item of the last one: at x 1000, a width of 30 would end at 1030, past 1024. Space
// is never given back. x and y are set only on success.
bool FontAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w > kAtlasSize || h > kAtlasSize) return false;
    if (shelfX_ + w > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// Keeps a single range that covers every change: rows 10 to 20 and then 50 to 60 become 10 to 60,
// with the untouched rows between. A first row of -1 means nothing has changed.
void FontAtlas::MarkDirty(int y, int h) {
    if (dirtyFirst_ < 0) {
        dirtyFirst_ = y;
        dirtyEnd_ = y + h;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, y);
        dirtyEnd_ = std::max(dirtyEnd_, y + h);
    }
}

bool FontAtlas::TakeDirtyRows(int& firstRow, int& rowCount) {
    if (dirtyFirst_ < 0) return false;
    firstRow = dirtyFirst_;
    rowCount = dirtyEnd_ - dirtyFirst_;
    dirtyFirst_ = dirtyEnd_ = -1;
    return true;
}

const GlyphInfo& FontAtlas::Glyph(FontStyle style, uint32_t codepoint) {
    const uint64_t key = Key(style, codepoint);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // Blank results are cached as well, so a glyph that found no room is not tried again. Bake may
    // add the question mark to the map first, which is why the entry is inserted by key
    // afterwards. References handed out earlier stay valid when an unordered_map grows.
    return glyphs_.emplace(key, Bake(style, codepoint)).first->second;
}

GlyphInfo FontAtlas::Bake(FontStyle style, uint32_t codepoint) {
    GlyphInfo g;
    const FontSlot& slot = fonts_[static_cast<size_t>(style)];
    if (!slot.font) return g;
    const stbtt_fontinfo* info = &slot.font->info;
    int index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    // Leaving out '?' itself stops endless recursion when the font lacks that too. The copy shares
    // the question mark's texels, so further missing characters take no atlas space.
    if (index == 0 && codepoint != '?') {
        // Show what the font lacks as a question mark rather than nothing.
        const GlyphInfo& q = Glyph(style, '?');
        return q;
    }
    g.glyphIndex = index;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * slot.scale;
    // A space leaves here with its advance set but not drawable, so it moves the pen and draws
    // nothing.
    if (stbtt_IsGlyphEmpty(info, index)) return g;
    Field field = TakePrepared(style, codepoint);
    // No prepared field means the character is outside printable ASCII, or its style was not
    // prepared, so it is computed now.
    if (!field.sdf) field = MakeField(style, index);
    unsigned char* sdf = field.sdf;
    const int w = field.w, h = field.h, xoff = field.xoff, yoff = field.yoff;
    if (!sdf) return g;
    int ax = 0, ay = 0;
    // One texel of gap so linear filtering never reads a neighbour.
    if (!Allocate(w + 1, h + 1, ax, ay)) {
        // The advance is already set, so a character without room still takes up its width in the
        // text.
        if (!fullWarned_) {
            sl::Log::Warning("The UI font atlas is full; further characters show as blanks");
            fullWarned_ = true;
        }
        stbtt_FreeSDF(sdf, nullptr);
        return g;
    }
    for (int row = 0; row < h; ++row) {
        uint8_t* dst = &pixels_[(static_cast<size_t>(ay + row) * kAtlasSize + static_cast<size_t>(ax)) * 4];
        for (int col = 0; col < w; ++col) {
            dst[col * 4 + 0] = 255;
            dst[col * 4 + 1] = 255;
            dst[col * 4 + 2] = 255;
            dst[col * 4 + 3] = sdf[row * w + col];
        }
    }
    stbtt_FreeSDF(sdf, nullptr);
    MarkDirty(ay, h);
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    g.drawable = true;
    g.u0 = static_cast<float>(ax) * inv;
    g.v0 = static_cast<float>(ay) * inv;
    g.u1 = static_cast<float>(ax + w) * inv;
    g.v1 = static_cast<float>(ay + h) * inv;
    // stb's offsets are y down from the baseline; ours are y up.
    g.x0 = static_cast<float>(xoff);
    g.x1 = static_cast<float>(xoff + w);
    // With yoff -28 and a height of 36, the top is 28 above the baseline and the bottom 8 below
    // it, giving y1 = 28 and y0 = -8.
    g.y1 = static_cast<float>(-yoff);
    g.y0 = static_cast<float>(-(yoff + h));
    return g;
}

float FontAtlas::Kerning(FontStyle style, const GlyphInfo& left, const GlyphInfo& right) const {
    const FontSlot& slot = fonts_[static_cast<size_t>(style)];
    // Index 0 means the font has no such glyph, so there is no pair to look up. A character shown
    // as a question mark carries that glyph's index and is kerned like one.
    if (!slot.font || left.glyphIndex == 0 || right.glyphIndex == 0) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&slot.font->info, left.glyphIndex, right.glyphIndex)) *
           slot.scale;
}

// Expects width * height * 4 bytes in rgba, and leaves out untouched when it returns false.
bool FontAtlas::AddImage(const uint8_t* rgba, int width, int height, int border, SpriteInfo& out) {
    if (width <= 0 || height <= 0) return false;
    int x = 0, y = 0;
    // A texel of room on every side, repeating the picture's edge, so filtering never bleeds in.
    if (!Allocate(width + 2, height + 2, x, y)) return false;
    // Rows and columns run one past each side and are clamped back to the edge. A 64 by 64 picture
    // fills 66 by 66 texels, while its texture coordinates cover only the inner 64.
    for (int row = -1; row <= height; ++row) {
        const int sy = std::clamp(row, 0, height - 1);
        for (int col = -1; col <= width; ++col) {
            const int sx = std::clamp(col, 0, width - 1);
            const uint8_t* src =
                &rgba[(static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)) * 4];
            uint8_t* dst =
                &pixels_[(static_cast<size_t>(y + 1 + row) * kAtlasSize + static_cast<size_t>(x + 1 + col)) * 4];
            std::memcpy(dst, src, 4);
        }
    }
    MarkDirty(y, height + 2);
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    out.u0 = static_cast<float>(x + 1) * inv;
    out.v0 = static_cast<float>(y + 1) * inv;
    out.u1 = static_cast<float>(x + 1 + width) * inv;
    out.v1 = static_cast<float>(y + 1 + height) * inv;
    out.width = width;
    out.height = height;
    out.border = border;
    return true;
}

void FontAtlas::BuildSprites() {
    // Calls shade once per pixel with its centre and stores the four channels. Values are clamped
    // before rounding, so a shade may go past 1.
    auto place = [&](BuiltinSprite which, int size, int border, auto&& shade) {
        std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
        for (int row = 0; row < size; ++row) {
            for (int col = 0; col < size; ++col) {
                float c[4];
                // Pixel centre in a unit square, y up.
                shade((static_cast<float>(col) + 0.5f) / static_cast<float>(size),
                      1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(size), c);
                uint8_t* dst =
                    &rgba[(static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(col)) * 4];
                for (int k = 0; k < 4; ++k)
                    dst[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
            }
        }
        AddImage(rgba.data(), size, size, border, sprites_[static_cast<size_t>(which)]);
    };
    place(BuiltinSprite::White, 8, 0, [](float, float, float* c) { c[0] = c[1] = c[2] = c[3] = 1; });
    const SpriteInfo& white = sprites_[static_cast<size_t>(BuiltinSprite::White)];
    // The middle of the white square lies far enough from its edges that filtering reads only
    // white.
    whiteU_ = (white.u0 + white.u1) * 0.5f;
    whiteV_ = (white.v0 + white.v1) * 0.5f;

    // The coin: a gold disc with a darker rim, a raised inner ring and a light from the top left.
    place(BuiltinSprite::Coin, 64, 0, [](float u, float v, float* c) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy) * 2;  // 1 at the edge
        const float px = 1.0f / 32.0f;
        // One pixel is 1/32 in r, so the edge fades over two pixels, from solid at about 0.93 to
        // clear at about 0.99, just inside the picture.
        const float alpha = 1 - Smooth(0.96f - px, 0.96f + px, r);
        float face[3] = {1.0f, 0.78f, 0.16f};
        float rim[3] = {0.78f, 0.47f, 0.05f};
        const float rimMix = Smooth(0.80f - px, 0.80f + px, r);
        // Strongest at r = 0.62 and gone two pixels to either side; it darkens the colour below by
        // up to 35 percent.
        const float ring = 1 - Smooth(0.0f, 2 * px, std::abs(r - 0.62f));
        // At the upper left (u 0.2, v 0.8) this reaches 1 and the face is multiplied by 1.15; at
        // the opposite corner it is 0 and the factor is 0.85.
        const float light = std::clamp(0.5f + (-dx + dy) * 0.9f, 0.0f, 1.0f);
        for (int k = 0; k < 3; ++k) {
            float col = face[k] * (0.85f + 0.3f * light);
            col = col * (1 - rimMix) + rim[k] * rimMix;
            col = col * (1 - 0.35f * ring);
            c[k] = col;
        }
        // A small shine near the top left.
        const float sx = u - 0.36f, sy = v - 0.68f;
        const float shine = 1 - Smooth(0.0f, 0.09f, std::sqrt(sx * sx + sy * sy));
        // Blends up to 60 percent towards white: at the centre of the shine, 0.5 becomes 0.8.
        for (int k = 0; k < 3; ++k) c[k] = c[k] * (1 - 0.6f * shine) + 0.6f * shine;
        c[3] = alpha;
    });
    place(BuiltinSprite::Circle, 64, 0, [](float u, float v, float* c) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy) * 2;
        c[0] = c[1] = c[2] = 1;
        c[3] = 1 - Smooth(1 - 1.0f / 32, 1 + 1.0f / 32, r);
    });
    // A rounded rectangle drawn 9-sliced: corners of 24 of its 64 pixels.
    place(BuiltinSprite::RoundedRect, 64, 24, [](float u, float v, float* c) {
        const float size = 64, radius = 22;
        const float x = u * size, y = v * size;
        // Measures how far the point lies outside an inner square reaching 10 pixels from the
        // centre; taking off the radius then gives the distance to the rounded outline, negative
        // inside. At the pixel centre (63.5, 63.5) both parts are 21.5, so d is about 8.4 and the
        // corner is clear. The radius of 22 stays within the 24 pixel border, so the curve lies
        // wholly in the corner pieces.
        const float qx = std::max(std::abs(x - size / 2) - (size / 2 - radius), 0.0f);
        const float qy = std::max(std::abs(y - size / 2) - (size / 2 - radius), 0.0f);
        const float d = std::sqrt(qx * qx + qy * qy) - radius;
        c[0] = c[1] = c[2] = 1;
        c[3] = 1 - Smooth(-0.75f, 0.75f, d + 1.0f);
    });
}

}  // namespace stompline::gfx
