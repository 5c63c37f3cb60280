#pragma once

namespace sl {
class World;
}

namespace stompline {
namespace gfx {
class SpriteLibrary;
class UiBatch;
}  // namespace gfx

// The stand-in banner advert: a plain strip where the banner sits, over everything else.
// Appended to the UI triangles of a frame drawn at the world's screen size.
void DrawBannerStrip(sl::World& world, gfx::SpriteLibrary& sprites, gfx::UiBatch& out);

}  // namespace stompline
