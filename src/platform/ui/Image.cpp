/*
 * Works out where an image's sprite is drawn and which part of it shows. DrawRect picks the area
 * inside the element's rect, while FillTriangles cuts the visible shape in 0..1 coordinates across
 * that area, so a caller needs both to place the triangles. Neither keeps its result in the image;
 * they read the public fields afresh at each call. Fields passes those fields to a FieldSet and
 * brings the fill amount back into range after a read.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMetrics.h"

namespace sl {

SL_REGISTER_COMPONENT(Image);

namespace {

void Quad(std::vector<Vec2>& out, float x0, float y0, float x1, float y1) {
    out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

// Where a ray from the centre of the unit square at this angle leaves the square.
Vec2 SquareEdge(double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    // Scales the ray so that its larger component is exactly half the side. At 0 degrees t is 0.5,
    // giving (1, 0.5); at 45 degrees t is about 0.707, giving the corner (1, 1). The larger
    // component never falls below about 0.707, so the division holds at every angle.
    const double t = 0.5 / std::max(std::fabs(c), std::fabs(s));
    return {static_cast<float>(0.5 + c * t), static_cast<float>(0.5 + s * t)};
}

void RadialFan(std::vector<Vec2>& out, float amount, int origin, bool clockwise) {
    static constexpr double kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // The clamp keeps an out-of-range fillOrigin from indexing past the table.
    const double start = kStart[std::clamp(origin, 0, 3)];
    const double dir = clockwise ? -1.0 : 1.0;
    // Angles grow counter-clockwise, so a clockwise sweep runs downwards. Origin 0, clockwise,
    // amount 0.25 goes from -90 to -180 and is split at -135: two triangles, covering the lower
    // left quarter.
    const double end = start + dir * 360.0 * amount;
    // Split the sweep at the square's corners so every piece lies along one edge.
    std::vector<double> angles{start};
    if (dir > 0) {
        // Floor plus one finds the first corner strictly after the start: from -90 that is -45.
        for (double c = 45 + 90 * (std::floor((start - 45) / 90) + 1); c < end; c += 90) angles.push_back(c);
    } else {
        for (double c = 45 + 90 * (std::ceil((start - 45) / 90) - 1); c > end; c -= 90) angles.push_back(c);
    }
    angles.push_back(end);
    const Vec2 centre{0.5f, 0.5f};
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vec2 a = SquareEdge(angles[i]), b = SquareEdge(angles[i + 1]);
        if (dir > 0) {
            out.insert(out.end(), {centre, a, b});
        } else {
            // A clockwise sweep meets its points in reverse, so they are swapped to keep the
            // triangle counter-clockwise.
            out.insert(out.end(), {centre, b, a});
        }
    }
}

}  // namespace

// NaN needs its own test, as clamp's comparisons would let it through.
void Image::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

Rect Image::DrawRect(const Rect& elementRect) const {
    Vec2 size;
    if (!preserveAspect || sprite.empty() || !world().System<UiMetrics>().SpriteSize(sprite, size)) return elementRect;
    // Written as a negation so that NaN sizes leave here too, before the division by height.
    if (!(elementRect.width > 0) || !(elementRect.height > 0)) return elementRect;
    const RectTransform* rt = rectTransform();
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
    const float aspect = size.x / size.y;
    Rect r = elementRect;
    // The rect is too wide for the sprite, so the width shrinks. A square sprite in a 200 x 100
    // rect gets width 100, and a pivot of 0.5 moves x by 50.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

Rect Image::DrawRect() {
    RectTransform* rt = rectTransform();
    return DrawRect(rt ? rt->rect() : Rect());
}

std::vector<Vec2> Image::FillTriangles() const {
    std::vector<Vec2> out;
    if (type == ImageType::Simple) {
        Quad(out, 0, 0, 1, 1);
        return out;
    }
    // The field is public and may have been set without SetFillAmount, so it is clamped again.
    const float f = std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return out;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) {
                Quad(out, 1 - f, 0, 1, 1);
            } else {
                Quad(out, 0, 0, f, 1);
            }
            break;
        case FillMethod::Vertical:
            if (fillOrigin == static_cast<int>(OriginVertical::Top)) {
                Quad(out, 0, 1 - f, 1, 1);
            } else {
                Quad(out, 0, 0, 1, f);
            }
            break;
        case FillMethod::Radial360:
            if (f >= 1) {
                Quad(out, 0, 0, 1, 1);
            } else {
                RadialFan(out, f, fillOrigin, fillClockwise);
            }
            break;
    }
    return out;
}

void Image::Fields(FieldSet& f) {
    Graphic::Fields(f);
    f.Field("sprite", sprite);
    f.Enum("imageType", type, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    f.Enum("fillMethod", fillMethod,
           {{"Horizontal", FillMethod::Horizontal},
            {"Vertical", FillMethod::Vertical},
            {"Radial360", FillMethod::Radial360}});
    f.Field("fillOrigin", fillOrigin);
    f.Field("fillClockwise", fillClockwise);
    f.Field("fillAmount", fillAmount);
    f.Field("preserveAspect", preserveAspect);
    // A read writes straight into the field, past the setter's clamp.
    if (f.mode() == FieldSet::Mode::Read) SetFillAmount(fillAmount);
}

}  // namespace sl
