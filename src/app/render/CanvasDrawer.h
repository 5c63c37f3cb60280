#pragma once
#include "app/render/FontAtlas.h"
#include "app/render/SpriteLibrary.h"
#include "app/render/UiBatch.h"

namespace sl {
class World;
class Image;
class Text;
struct UiNode;
}  // namespace sl

namespace stompline {

// Turns the world's UI canvases into UI triangles over the scene: images (sprite, colour, fill),
// rich text with the coin sprite, canvas-group alpha and the tint controls put on their graphics.
class CanvasDrawer {
public:
    CanvasDrawer(gfx::FontAtlas& atlas, gfx::SpriteLibrary& sprites) : atlas_(atlas), sprites_(sprites) {}

    // Gives the UI layout the real glyph advances and picture sizes, so layout, link lookup and
    // drawing agree. The hooks refer to this drawer: Uninstall before it goes.
    void Install(sl::World& world);
    static void Uninstall(sl::World& world);

    // Appends the canvases of the world, bottom first, in window pixels.
    void Draw(sl::World& world, gfx::UiBatch& out);

    // The glyph advance the layout uses, in canvas units.
    float Advance(char32_t codepoint, float fontSize, bool bold);

private:
    void DrawImage(sl::Image& image, const sl::UiNode& node, const gfx::UiMapping& map, gfx::UiBatch& out);
    void DrawText(sl::Text& text, const sl::UiNode& node, const gfx::UiMapping& map, gfx::UiBatch& out);

    gfx::FontAtlas& atlas_;
    gfx::SpriteLibrary& sprites_;
};

}  // namespace stompline
