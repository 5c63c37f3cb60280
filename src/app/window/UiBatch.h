#pragma once
#include <cstdint>
#include <vector>

#include "app/window/FontAtlas.h"
#include "platform/object/Math.h"

namespace stompline::gfx {

// A rectangle in window pixels, origin bottom-left, y up.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float top() const { return y + height; }
};

// One UI vertex. sdf > 0: the texel alpha is a distance field smoothed over that width; 0: plain texture.
struct UiVertex {
    sl::Vec2 position;
    sl::Vec2 uv;
    uint8_t color[4];
    float sdf;
};
static_assert(sizeof(UiVertex) == 24);

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// How an image is drawn. Origins follow the usual fill conventions:
// Horizontal 0 left 1 right; Vertical 0 bottom 1 top; Radial90 0 bottom-left 1 top-left 2 top-right
// 3 bottom-right; Radial180 0 bottom 1 left 2 top 3 right; Radial360 0 bottom 1 right 2 top 3 left.
struct ImageDraw {
    UiRect rect;
    sl::Color color = sl::Color::White();
    BuiltinSprite sprite = BuiltinSprite::White;
    bool sliced = false;       // 9-slice the sprite's border (kept at borderScale pixels per sprite pixel)
    float borderScale = 1.0f;
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
};

// Triangles of the UI for one frame, in painter's order, all from the one atlas texture.
class UiBatch {
public:
    void Clear() { vertices_.clear(); }
    void AddImage(const FontAtlas& atlas, const ImageDraw& image);
    // An axis-aligned quad with explicit texture corners (u0,v0 at the top-left).
    void AddQuad(const UiRect& r, float u0, float v0, float u1, float v1, const sl::Color& color, float sdf = 0,
                 float shear = 0);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    const std::vector<UiVertex>& vertices() const { return vertices_; }

private:
    void AddFilled(const FontAtlas& atlas, const ImageDraw& image);
    void AddSliced(const FontAtlas& atlas, const ImageDraw& image);
    std::vector<UiVertex> vertices_;
};

// The fan of a radial fill as a polygon in the unit square (x right, y up), first point the pivot.
// Empty when nothing is filled.
std::vector<sl::Vec2> RadialFillPolygon(FillMethod method, int origin, float amount, bool clockwise);

void PackColor(const sl::Color& c, uint8_t out[4]);

}  // namespace stompline::gfx
