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
// Appended to the UI triangles of a frame drawn at width x height pixels.
void DrawBannerStrip(sl::World& world, gfx::SpriteLibrary& sprites, gfx::UiBatch& out, int width, int height);

}  // namespace stompline
