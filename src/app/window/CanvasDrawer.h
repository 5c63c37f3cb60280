#pragma once
#include "app/window/FontAtlas.h"
#include "app/window/UiBatch.h"

namespace sl {
class World;
}

namespace stompline {

// Turns the world's UI canvases into UI quads over the scene.
class CanvasDrawer {
public:
    void Draw(sl::World& world, gfx::FontAtlas& atlas, int width, int height, gfx::UiBatch& out);
};

}  // namespace stompline
