/*
 * Builds the UI's triangle list on the CPU: corners given in an element's own space go through its
 * matrix to window pixels and are appended to one vector, whose order is the paint order. The
 * sliced and triangle-list shapes are broken down into the plain quad and triangle calls. Vertices
 * pile up until Clear.
 */
#include "app/render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace stompline::gfx {

namespace {
sl::Vec2 Map(const UiMapping& m, float x, float y) { return sl::Vec2(m * glm::vec3(x, y, 1.0f)); }
}  // namespace

// Rounds to the nearest byte, so 0.5 becomes 128 and 1.2 is clamped to 255. NaN and infinity
// become 0, since neither converts to a meaningful integer.
void PackColor(const sl::Color& c, uint8_t out[4]) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        const float f = std::isfinite(v[i]) ? std::clamp(v[i], 0.0f, 1.0f) : 0.0f;
        out[i] = static_cast<uint8_t>(std::lround(f * 255.0f));
    }
}

void UiBatch::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    vertices_.insert(vertices_.end(), {a, b, c});
}

void UiBatch::AddQuad(const UiMapping& map, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                      const sl::Color& color, float sdf, float shear) {
    // Written as !(w > 0) so that NaN is turned away along with zero and negative sizes.
    if (!(w > 0) || !(h > 0) || !(color.a > 0)) return;
    // y grows upward but v grows downward in the picture, so the bottom corners take v1 and the
    // top ones v0.
    UiVertex bl{Map(map, x, y), {u0, v1}, {}, sdf};
    UiVertex br{Map(map, x + w, y), {u1, v1}, {}, sdf};
    UiVertex tr{Map(map, x + w + shear, y + h), {u1, v0}, {}, sdf};
    UiVertex tl{Map(map, x + shear, y + h), {u0, v0}, {}, sdf};
    for (UiVertex* v : {&bl, &br, &tr, &tl}) PackColor(color, v->color);
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void UiBatch::AddSliced(const UiMapping& map, float x, float y, float w, float h, const SpriteInfo& s,
                        const sl::Color& color) {
    if (!(w > 0) || !(h > 0) || !(color.a > 0)) return;
    // Caps the border at half of each side so opposite corners cannot overlap: a 20 by 100 rect
    // with a border of 16 gets b = 10 and a middle column of no width, which AddQuad drops. ub and
    // vb still span the full border, so corners are squeezed, not cropped.
    const float b = std::min({static_cast<float>(s.border), w * 0.5f, h * 0.5f});
    const float ub = (s.u1 - s.u0) * static_cast<float>(s.border) / static_cast<float>(std::max(1, s.width));
    const float vb = (s.v1 - s.v0) * static_cast<float>(s.border) / static_cast<float>(std::max(1, s.height));
    const float xs[4] = {x, x + b, x + w - b, x + w};
    const float ys[4] = {y, y + b, y + h - b, y + h};
    const float us[4] = {s.u0, s.u0 + ub, s.u1 - ub, s.u1};
    const float vs[4] = {s.v1, s.v1 - vb, s.v0 + vb, s.v0};  // bottom to top
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            AddQuad(map, xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row], us[col], vs[row + 1],
                    us[col + 1], vs[row], color);
        }
    }
}

void UiBatch::AddUnitTriangles(const UiMapping& map, float x, float y, float w, float h,
                               const std::vector<sl::Vec2>& unit, const SpriteInfo& s, const sl::Color& color) {
    if (!(w > 0) || !(h > 0) || !(color.a > 0)) return;
    uint8_t packed[4];
    PackColor(color, packed);
    auto vertex = [&](const sl::Vec2& t) {
        UiVertex v{Map(map, x + t.x * w, y + t.y * h), {s.u0 + (s.u1 - s.u0) * t.x, s.v1 + (s.v0 - s.v1) * t.y}, {}, 0};
        std::copy(packed, packed + 4, v.color);
        return v;
    };
    // One or two points left over at the end are ignored.
    for (size_t i = 0; i + 2 < unit.size(); i += 3)
        AddTriangle(vertex(unit[i]), vertex(unit[i + 1]), vertex(unit[i + 2]));
}

}  // namespace stompline::gfx
