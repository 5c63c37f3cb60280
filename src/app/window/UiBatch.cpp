/*
 * Turns rectangles, sprites and partial fills into a flat list of coloured, textured triangles in
 * window pixels. AddImage sends a sprite to the fill path, the nine-slice path or a plain quad,
 * and these paths end by appending to vertices_. Nothing is sorted or merged, so the order of
 * calls is the drawing order. Radial fills are first worked out by RadialFillPolygon in the unit
 * square and only then scaled to the rectangle and its texture corners.
 */
#include "app/window/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stompline::gfx {

namespace {
constexpr float kPi = 3.14159265358979f;

// Follows the ray from p, a point in or on the unit square, to where it leaves the square: each
// axis gives the distance to the side ahead, and the nearer one wins. A component within 1e-6 of
// zero counts as parallel, so the tiny cosine that floats give at 90 degrees cannot pick a side.
// From (0,0) at 90 degrees tx is infinite and ty is 1, which gives (0,1).
sl::Vec2 ExitPoint(const sl::Vec2& p, float angle) {
    const sl::Vec2 d(std::cos(angle), std::sin(angle));
    const float inf = std::numeric_limits<float>::infinity();
    const float tx = d.x > 1e-6f ? (1 - p.x) / d.x : (d.x < -1e-6f ? -p.x / d.x : inf);
    const float ty = d.y > 1e-6f ? (1 - p.y) / d.y : (d.y < -1e-6f ? -p.y / d.y : inf);
    const float t = std::min(tx, ty);
    return glm::clamp(p + d * t, sl::Vec2(0), sl::Vec2(1));
}

float Degrees(float d) { return d * kPi / 180.0f; }
}  // namespace

// Clamps before scaling, since a channel above 1 would wrap around in the byte. 0.5 scales to
// 127.5 and is stored as 128.
void PackColor(const sl::Color& c, uint8_t out[4]) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255.0f));
}

// Lists the pivot, the edge point where the sweep starts, the corners it passes and the edge point
// where it ends. Radial90 from origin 0, clockwise, at 0.75 starts at 90 degrees and sweeps -67.5;
// corner (1,1) lies 45 degrees in, so the result is (0,0), (0,1), (1,1), (1,0.41).
std::vector<sl::Vec2> RadialFillPolygon(FillMethod method, int origin, float amount, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    std::vector<sl::Vec2> out;
    if (amount <= 0) return out;
    sl::Vec2 pivot(0.5f);
    float low = 0, range = 360;  // the sweepable angles [low, low + range], degrees
    switch (method) {
        case FillMethod::Radial90: {
            // The two tables go together: lows[o] is the smaller angle of the two sides that meet
            // at pivots[o].
            static const sl::Vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float lows[4] = {0, 270, 180, 90};
            const int o = std::clamp(origin, 0, 3);
            pivot = pivots[o];
            low = lows[o];
            range = 90;
            break;
        }
        case FillMethod::Radial180: {
            static const sl::Vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float lows[4] = {0, -90, 180, 90};
            const int o = std::clamp(origin, 0, 3);
            pivot = pivots[o];
            low = lows[o];
            range = 180;
            break;
        }
        case FillMethod::Radial360:
        default: {
            static const float starts[4] = {-90, 0, 90, 180};
            const int o = std::clamp(origin, 0, 3);
            // A full turn starting at the origin's direction: clockwise runs down from it.
            low = clockwise ? starts[o] - 360 : starts[o];
            range = 360;
            break;
        }
    }
    // Clockwise (as seen with y up) starts at the top of the range and turns to smaller angles.
    const float start = clockwise ? low + range : low;
    const float sweep = (clockwise ? -1.0f : 1.0f) * range * amount;
    out.push_back(pivot);
    out.push_back(ExitPoint(pivot, Degrees(start)));
    struct Corner {
        float delta;
        sl::Vec2 p;
    };
    std::vector<Corner> corners;
    for (const sl::Vec2 c : {sl::Vec2(0, 0), sl::Vec2(1, 0), sl::Vec2(1, 1), sl::Vec2(0, 1)}) {
        // The corner that is itself the pivot has no direction to measure and is already in the
        // list.
        if (glm::length(c - pivot) < 1e-6f) continue;
        const float a = std::atan2(c.y - pivot.y, c.x - pivot.x) * 180.0f / kPi;
        float delta = clockwise ? start - a : a - start;
        // Brings the turn from the start into 0 to 360. With start 360 and a corner at -90, the
        // clockwise difference 450 becomes 90.
        delta = std::fmod(delta, 360.0f);
        if (delta < 0) delta += 360.0f;
        // Corners in line with the start or end are left out, because ExitPoint already yields
        // those points and a repeat would add an empty triangle.
        if (delta > 1e-3f && delta < std::abs(sweep) - 1e-3f) corners.push_back({delta, c});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.delta < b.delta; });
    for (const Corner& c : corners) out.push_back(c.p);
    out.push_back(ExitPoint(pivot, Degrees(start + sweep)));
    return out;
}

void UiBatch::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) { vertices_.insert(vertices_.end(), {a, b, c}); }

// Texture v runs downwards while y runs up, so the bottom corners take v1. The shear moves only
// the top edge, in pixels, which slants the quad and keeps its base in place.
void UiBatch::AddQuad(const UiRect& r, float u0, float v0, float u1, float v1, const sl::Color& color, float sdf, float shear) {
    if (r.width <= 0 || r.height <= 0) return;
    UiVertex bl{{r.x, r.y}, {u0, v1}, {}, sdf};
    UiVertex br{{r.right(), r.y}, {u1, v1}, {}, sdf};
    UiVertex tr{{r.right() + shear, r.top()}, {u1, v0}, {}, sdf};
    UiVertex tl{{r.x + shear, r.top()}, {u0, v0}, {}, sdf};
    for (UiVertex* v : {&bl, &br, &tr, &tl}) PackColor(color, v->color);
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

// A fill takes precedence over slicing, so an image with both flags set is drawn as a stretched
// sprite that is partly filled.
void UiBatch::AddImage(const FontAtlas& atlas, const ImageDraw& image) {
    if (image.color.a <= 0 || image.rect.width <= 0 || image.rect.height <= 0) return;
    if (image.filled) {
        AddFilled(atlas, image);
    } else if (image.sliced && atlas.Sprite(image.sprite).border > 0) {
        AddSliced(atlas, image);
    } else {
        const SpriteInfo& s = atlas.Sprite(image.sprite);
        AddQuad(image.rect, s.u0, s.v0, s.u1, s.v1, image.color);
    }
}

void UiBatch::AddFilled(const FontAtlas& atlas, const ImageDraw& image) {
    const SpriteInfo& s = atlas.Sprite(image.sprite);
    const UiRect& r = image.rect;
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    // Maps a unit square point to both position and texture with the same fractions, so a partial
    // fill cuts the sprite off instead of squeezing it.
    auto vertexAt = [&](sl::Vec2 unit) {
        UiVertex v{{r.x + unit.x * r.width, r.y + unit.y * r.height},
                   {s.u0 + (s.u1 - s.u0) * unit.x, s.v1 + (s.v0 - s.v1) * unit.y}, {}, 0};
        PackColor(image.color, v.color);
        return v;
    };
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        sl::Vec2 lo(0), hi(1);
        const bool horizontal = image.fillMethod == FillMethod::Horizontal;
        float& a = horizontal ? lo.x : lo.y;
        float& b = horizontal ? hi.x : hi.y;
        // Origin 1 keeps the far end: an amount of 0.25 covers 0.75 to 1. Other values grow from
        // the left or the bottom.
        if (image.fillOrigin == 1) {
            a = 1 - amount;
        } else {
            b = amount;
        }
        const UiVertex bl = vertexAt(lo), br = vertexAt({hi.x, lo.y}), tr = vertexAt(hi), tl = vertexAt({lo.x, hi.y});
        vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
        return;
    }
    const std::vector<sl::Vec2> poly = RadialFillPolygon(image.fillMethod, image.fillOrigin, amount, image.fillClockwise);
    if (poly.size() < 3) return;
    const UiVertex pivot = vertexAt(poly[0]);
    // Every triangle shares the pivot, which is why the polygon must start with it and list its
    // edge points in sweep order.
    for (size_t i = 1; i + 1 < poly.size(); ++i) AddTriangle(pivot, vertexAt(poly[i]), vertexAt(poly[i + 1]));
}

void UiBatch::AddSliced(const FontAtlas& atlas, const ImageDraw& image) {
    const SpriteInfo& s = atlas.Sprite(image.sprite);
    const UiRect& r = image.rect;
    float b = static_cast<float>(s.border) * image.borderScale;
    // Keeps opposite borders from overlapping in a small rectangle. A 16 pixel border in a 20
    // pixel width shrinks to 10, and the middle column is left with no width, which AddQuad skips.
    // The texture borders stay whole, so corners shrink rather than lose their edges.
    b = std::min({b, r.width * 0.5f, r.height * 0.5f});
    const float ub = (s.u1 - s.u0) * static_cast<float>(s.border) / static_cast<float>(s.width);
    const float vb = (s.v1 - s.v0) * static_cast<float>(s.border) / static_cast<float>(s.height);
    const float xs[4] = {r.x, r.x + b, r.right() - b, r.right()};
    const float ys[4] = {r.y, r.y + b, r.top() - b, r.top()};
    const float us[4] = {s.u0, s.u0 + ub, s.u1 - ub, s.u1};
    const float vs[4] = {s.v1, s.v1 - vb, s.v0 + vb, s.v0};  // bottom to top
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const UiRect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            AddQuad(cell, us[col], vs[row + 1], us[col + 1], vs[row], image.color);
        }
    }
}

}  // namespace stompline::gfx
