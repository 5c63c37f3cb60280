#include "app/window/CanvasDrawer.h"

#include "platform/loop/World.h"

namespace stompline {

void CanvasDrawer::Draw(sl::World& world, gfx::FontAtlas& atlas, int width, int height, gfx::UiBatch& out) {
    // The UI widgets are not in the engine yet; canvases draw once they are.
    (void)world;
    (void)atlas;
    (void)width;
    (void)height;
    (void)out;
}

}  // namespace stompline
