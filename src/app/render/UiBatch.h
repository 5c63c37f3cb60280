#pragma once
#include <cstdint>
#include <vector>

#include "app/render/FontAtlas.h"
#include "platform/object/Math.h"

namespace stompline::gfx {

// One UI vertex in window pixels (origin bottom-left). sdf > 0: the texel alpha is a distance
// field smoothed over that width; 0: a plain texture.
struct UiVertex {
    sl::Vec2 position;
    sl::Vec2 uv;
    uint8_t color[4];
    float sdf;
};
static_assert(sizeof(UiVertex) == 24);

// Maps a point of a UI element's own space to window pixels.
using UiMapping = glm::mat3;

// Triangles of the UI for one frame, in painter's order, all from the one atlas texture.
class UiBatch {
public:
    void Clear() { vertices_.clear(); }
    // A quad of the element's own space (x, y, w, h) showing the texture rect (u0, v0 top-left).
    // shear moves the top edge to the right (italics).
    void AddQuad(const UiMapping& map, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                 const sl::Color& color, float sdf = 0, float shear = 0);
    // A sprite drawn 9-sliced: its border keeps its size (in own-space units) and the middle stretches.
    void AddSliced(const UiMapping& map, float x, float y, float w, float h, const SpriteInfo& sprite,
                   const sl::Color& color);
    // Triangles given in 0..1 across the rect (also the share of the sprite's picture they show).
    void AddUnitTriangles(const UiMapping& map, float x, float y, float w, float h, const std::vector<sl::Vec2>& unit,
                          const SpriteInfo& sprite, const sl::Color& color);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    const std::vector<UiVertex>& vertices() const { return vertices_; }

private:
    std::vector<UiVertex> vertices_;
};

void PackColor(const sl::Color& c, uint8_t out[4]);

}  // namespace stompline::gfx
