#pragma once
#include <array>
#include <glm/glm.hpp>

#include "platform/object/Math.h"

namespace sl {

// Axis-aligned rectangle, origin at the bottom-left corner (y grows upwards).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static Rect MinMax(const Vec2& mn, const Vec2& mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edges count as inside so that a tap on the border of two touching buttons hits one of them.
    bool Contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// 2D affine transform (a 3x3 matrix acting on (x, y, 1)).
using Affine2 = glm::mat3;

inline Affine2 Translate2(const Vec2& t) {
    Affine2 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}
inline Vec2 Apply(const Affine2& m, const Vec2& p) { return Vec2(m * glm::vec3(p, 1.0f)); }

// Corners in the order bottom-left, top-left, top-right, bottom-right.
inline std::array<Vec2, 4> Corners(const Rect& r, const Affine2& m) {
    return {Apply(m, {r.x, r.y}), Apply(m, {r.x, r.yMax()}), Apply(m, {r.xMax(), r.yMax()}), Apply(m, {r.xMax(), r.y})};
}

}  // namespace sl
