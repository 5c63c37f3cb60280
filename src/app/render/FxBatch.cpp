/*
 * Builds effect quads and ribbons as plain triangles, six vertices per quad, and appends them to
 * one shared list that keeps growing until Clear. Both shapes pass their colours through
 * Premultiplied, so blended and additive pieces can sit side by side in that list in the order
 * they were added.
 */
#include "app/render/FxBatch.h"

#include <cmath>

namespace stompline::gfx {

// The colour is scaled by alpha in both modes, so additive effects still fade. (1, 0.5, 0) at
// alpha 0.5 becomes (0.5, 0.25, 0), with alpha 0.5, or 0 when additive.
sl::Vec4 Premultiplied(const sl::Color& c, bool additive) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, additive ? 0.0f : c.a};
}

void FxBatch::AddBillboard(const sl::Vec3& centre, float size, float rotation, const sl::Color& color,
                           const sl::Vec3& cameraRight, const sl::Vec3& cameraUp, bool softDisc, bool additive) {
    if (size <= 0 || color.a <= 0) return;
    const float h = size * 0.5f;
    const float c = std::cos(rotation), s = std::sin(rotation);
    // Half-edge vectors of the turned square. They stay perpendicular and the right length only if
    // cameraRight and cameraUp are perpendicular unit vectors.
    const sl::Vec3 r = (cameraRight * c + cameraUp * s) * h;
    const sl::Vec3 u = (cameraUp * c - cameraRight * s) * h;
    const sl::Vec4 col = Premultiplied(color, additive);
    const float shape = softDisc ? 1.0f : 0.0f;
    const FxVertex a{centre - r - u, {0, 0}, col, shape};
    const FxVertex b{centre + r - u, {1, 0}, col, shape};
    const FxVertex d{centre + r + u, {1, 1}, col, shape};
    const FxVertex e{centre - r + u, {0, 1}, col, shape};
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void FxBatch::AddRibbon(const std::vector<RibbonPoint>& points, const sl::Vec3& cameraPosition, bool additive) {
    if (points.size() < 2) return;
    const size_t n = points.size();
    std::vector<sl::Vec3> side(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take their direction from both neighbours, end points from the one they
        // have. Its length does not matter, since the side is normalised.
        const sl::Vec3 prev = points[i == 0 ? 0 : i - 1].position;
        const sl::Vec3 next = points[i + 1 < n ? i + 1 : i].position;
        sl::Vec3 along = next - prev;
        const sl::Vec3 toCamera = cameraPosition - points[i].position;
        sl::Vec3 s = glm::cross(along, toCamera);
        const float len = glm::length(s);
        // Seen end-on the strip has no width to show; keep the last good side so it does not twist.
        side[i] = len > 1e-6f ? s / len : (i > 0 ? side[i - 1] : sl::Vec3(1, 0, 0));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const RibbonPoint& p = points[i];
        const RibbonPoint& q = points[i + 1];
        // Runs by point index, not by distance: three points give 0, 0.5 and 1 however they are
        // spaced.
        const float tp = static_cast<float>(i) / static_cast<float>(n - 1);
        const float tq = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        const sl::Vec4 cp = Premultiplied(p.color, additive), cq = Premultiplied(q.color, additive);
        // Neighbouring segments use the same side vector at their shared point, so the strip joins
        // without gaps.
        const FxVertex a{p.position - side[i] * (p.width * 0.5f), {tp, 0}, cp, 0};
        const FxVertex b{p.position + side[i] * (p.width * 0.5f), {tp, 1}, cp, 0};
        const FxVertex c{q.position + side[i + 1] * (q.width * 0.5f), {tq, 1}, cq, 0};
        const FxVertex d{q.position - side[i + 1] * (q.width * 0.5f), {tq, 0}, cq, 0};
        vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    }
}

}  // namespace stompline::gfx
