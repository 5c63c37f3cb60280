/*
 * Walks the world's canvases and turns their visible images and texts into triangles in a UiBatch.
 * Draw combines canvas scale and node layout into one mapping, which DrawImage and DrawText use to
 * place shapes given in the element's own units. The same atlas and sprite library also answer the
 * layout's questions about glyph and picture sizes, through the hooks set by Install. Text is
 * drawn from pieces the layout has already placed, so both must measure with the same advances.
 */
#include "app/render/CanvasDrawer.h"

#include <cmath>

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMetrics.h"

namespace stompline {

namespace {
constexpr float kItalicShear = 0.21f;  // of the glyph height
// The coin sits on the baseline like a capital, dipping a little below it.
constexpr float kSpriteDrop = 0.12f;  // of the font size

gfx::FontStyle Style(bool bold) { return bold ? gfx::FontStyle::Bold : gfx::FontStyle::Regular; }
}  // namespace

float CanvasDrawer::Advance(char32_t codepoint, float fontSize, bool bold) {
    // A tab is one font size wide and never asks the atlas for a glyph.
    if (codepoint == U'\t') return fontSize;
    const gfx::GlyphInfo& g = atlas_.Glyph(Style(bold), static_cast<uint32_t>(codepoint));
    // Advances are baked at 40 pixels per em, so a baked advance of 20 becomes 15 at font size 30.
    return g.advance * fontSize / gfx::FontAtlas::kBaseSize;
}

void CanvasDrawer::Install(sl::World& world) {
    auto& metrics = world.System<sl::UiMetrics>();
    // Both hooks capture this drawer, so they must be cleared before it is destroyed.
    metrics.SetGlyphAdvance([this](char32_t cp, float size, bool bold) { return Advance(cp, size, bold); });
    metrics.SetSpriteSize([this](const std::string& sprite, sl::Vec2& size) { return sprites_.Size(sprite, size); });
}

void CanvasDrawer::Uninstall(sl::World& world) {
    if (auto* metrics = world.FindSystem<sl::UiMetrics>()) {
        metrics->SetGlyphAdvance(nullptr);
        metrics->SetSpriteSize(nullptr);
    }
}

void CanvasDrawer::Draw(sl::World& world, gfx::UiBatch& out) {
    for (sl::Canvas* canvas : sl::Canvas::RootsInDrawOrder(world)) {
        const float scale = canvas->scaleFactor();
        const gfx::UiMapping toPixels = glm::mat3(glm::vec3(scale, 0, 0), glm::vec3(0, scale, 0), glm::vec3(0, 0, 1));
        canvas->Visit([&](const sl::UiNode& node) {
            // Written as a negation so that a NaN alpha is skipped too.
            if (!(node.alpha > 0)) return;
            // The layout mapping applies first and the canvas scale second; swapping them would
            // leave the node's offset unscaled.
            const gfx::UiMapping map = toPixels * node.layout.toCanvas;
            for (sl::Graphic* g : node.object->GetComponents<sl::Graphic>()) {
                if (!g->isActiveAndEnabled()) continue;
                if (auto* image = dynamic_cast<sl::Image*>(g)) {
                    DrawImage(*image, node, map, out);
                } else if (auto* text = dynamic_cast<sl::Text*>(g)) {
                    DrawText(*text, node, map, out);
                }
            }
        });
    }
}

void CanvasDrawer::DrawImage(sl::Image& image, const sl::UiNode& node, const gfx::UiMapping& map, gfx::UiBatch& out) {
    sl::Color color = image.TintedColor();
    color.a *= node.alpha;
    if (!(color.a > 0)) return;
    const sl::Rect r = image.DrawRect(node.layout.reach);
    const gfx::SpriteInfo& sprite = sprites_.Find(image.sprite);
    // Only a simple image whose picture has margins is drawn sliced, which keeps its corners from
    // stretching. Filled images, and those that preserve their aspect, take the triangle path
    // below.
    if (image.type == sl::ImageType::Simple && sprite.border > 0 && !image.preserveAspect) {
        out.AddSliced(map, r.x, r.y, r.width, r.height, sprite, color);
        return;
    }
    out.AddUnitTriangles(map, r.x, r.y, r.width, r.height, image.FillTriangles(), sprite, color);
}

void CanvasDrawer::DrawText(sl::Text& text, const sl::UiNode& node, const gfx::UiMapping& map, gfx::UiBatch& out) {
    const sl::TextLayout& layout = text.LayoutIn(node.layout.rect);
    const std::vector<sl::TextRun>& runs = text.runs();
    const sl::Color tint = text.TintedColor();
    // How many pixels one own-space unit covers (an element may be scaled by its transform).
    const float unitPixels = std::sqrt(std::abs(glm::determinant(glm::mat2(map))));
    for (const sl::TextPiece& piece : layout.pieces) {
        if (piece.run >= runs.size()) continue;
        const sl::TextRun& run = runs[piece.run];
        // A run's own colour replaces the tint but is still faded by the tint's alpha, so fading a
        // text fades its coloured words as well.
        sl::Color color = run.hasColor ? sl::Color(run.color.r, run.color.g, run.color.b, run.color.a * tint.a) : tint;
        color.a *= node.alpha;
        if (!(color.a > 0) || !(run.size > 0)) continue;
        if (piece.sprite >= 0) {
            if (piece.sprite != 0) continue;  // the coin is the one inline sprite there is
            const gfx::SpriteInfo& coin = atlas_.Sprite(gfx::BuiltinSprite::Coin);
            // Sprites keep their own colours; only the alpha follows the text.
            out.AddQuad(map, piece.x, piece.baseline - kSpriteDrop * run.size, piece.width, piece.width, coin.u0,
                        coin.v0, coin.u1, coin.v1, sl::Color(1, 1, 1, color.a));
            continue;
        }
        const gfx::FontStyle style = Style(run.bold);
        const float s = run.size / gfx::FontAtlas::kBaseSize;  // own-space units per baked pixel
        // Smooth the distance field over about one screen pixel.
        const float bakedPixelsOnScreen = s * unitPixels;
        const float perBakedPixel = 128.0f / gfx::FontAtlas::kPadding / 255.0f;
        const float smoothing = std::clamp(0.5f * perBakedPixel / std::max(bakedPixelsOnScreen, 1e-3f), 0.004f, 0.5f);
        float x = piece.x;
        // NextCodepoint moves i past the bytes it reads, so the loop has no step of its own.
        for (size_t i = 0; i < piece.text.size();) {
            const char32_t cp = sl::NextCodepoint(piece.text, i);
            const gfx::GlyphInfo& g = atlas_.Glyph(style, static_cast<uint32_t>(cp));
            if (g.drawable) {
                const float h = (g.y1 - g.y0) * s;
                out.AddQuad(map, x + g.x0 * s, piece.baseline + g.y0 * s, (g.x1 - g.x0) * s, h, g.u0, g.v0, g.u1, g.v1,
                            color, smoothing, run.italic ? kItalicShear * h : 0.0f);
            }
            // The same advance the layout used, so pieces end where the layout says.
            x += Advance(cp, run.size, run.bold);
        }
    }
}

}  // namespace stompline
