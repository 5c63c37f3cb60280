/*
 * Computes the vertices of a rounded frame and, if asked, of its filled centre. Ring compares the
 * element's size with the one last built and calls BuildRing when they differ; BuildRing refills
 * all the lists from the rect and the outline fields.
 */
#include "ui/UIOutline.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/ui/RectTransform.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(UIOutline);

void UIOutline::Fields(sl::FieldSet& f) {
    sl::Image::Fields(f);
    f.Field("m_Texture", m_Texture);
    f.Field("_outlineWidth", _outlineWidth);
    f.Field("_cornerRadius", _cornerRadius);
    f.Field("_cornerSegments", _cornerSegments);
    f.Field("_mappingBias", _mappingBias);
    f.Field("_fillCenter", _fillCenter);
}

const std::vector<UIOutline::Vertex>& UIOutline::Ring() {
    sl::RectTransform* rt = rectTransform();
    const sl::Rect r = rt ? rt->rect() : sl::Rect{};
    // Only the size is compared, so a changed width or radius needs a direct BuildRing call. The
    // initial size of -1 makes the first call build.
    if (r.width != builtSize_.x || r.height != builtSize_.y) BuildRing(r);
    return _verts;
}

void UIOutline::BuildRing(const sl::Rect& rect) {
    builtSize_ = {rect.width, rect.height};
    _corners.clear();
    _verts.clear();
    centre_.clear();
    const float width = std::max(0.0f, _outlineWidth);
    // Half the shorter side is the limit, beyond which the arcs would overlap: a 100 by 40 rect
    // cuts a radius of 24 to 20.
    const float radius = std::clamp(_cornerRadius, 0.0f, 0.5f * std::min(rect.width, rect.height));
    const int segments = std::max(1, _cornerSegments);
    const float bias = std::clamp(_mappingBias, 0.0f, 1.0f);
    constexpr float kHalfPi = 1.57079633f;
    // Corner centres counter-clockwise from the bottom-right, each arc a quarter turn.
    const sl::Vec2 centres[4] = {{rect.x + rect.width - radius, rect.y + radius},
                                 {rect.x + rect.width - radius, rect.y + rect.height - radius},
                                 {rect.x + radius, rect.y + rect.height - radius},
                                 {rect.x + radius, rect.y + radius}};
    const float starts[4] = {-kHalfPi, 0, kHalfPi, 2 * kHalfPi};
    std::vector<sl::Vec2> normals;
    for (int c = 0; c < 4; ++c) {
        // Both ends of the arc are included: 6 segments give 7 points a corner, 28 in all.
        for (int s = 0; s <= segments; ++s) {
            const float a = starts[c] + kHalfPi * static_cast<float>(s) / static_cast<float>(segments);
            const sl::Vec2 n{std::cos(a), std::sin(a)};
            _corners.push_back(centres[c] + n * radius);
            normals.push_back(n);
        }
    }
    // Perimeter measured between the edges, as the bias says, so the texture does not stretch.
    std::vector<float> along(_corners.size() + 1, 0.0f);
    const size_t n = _corners.size();
    for (size_t i = 0; i < n; ++i) {
        // Bias 0 measures along the inner edge, 1 along the outer, 0.5 halfway between.
        const sl::Vec2 a = _corners[i] + normals[i] * (width * bias);
        const sl::Vec2 b = _corners[(i + 1) % n] + normals[(i + 1) % n] * (width * bias);
        along[i + 1] = along[i] + glm::length(b - a);
    }
    // A ring without any length would otherwise divide by zero.
    const float total = along[n] > 0 ? along[n] : 1.0f;
    // The first pair is repeated at the end with u = 1 to close the seam, so 28 points give 58
    // vertices.
    for (size_t i = 0; i <= n; ++i) {
        const size_t k = i % n;
        const float u = along[i] / total;
        _verts.push_back({_corners[k], {u, 0.0f}});
        _verts.push_back({_corners[k] + normals[k] * width, {u, 1.0f}});
    }
    if (_fillCenter) {
        centre_.push_back({rect.x + 0.5f * rect.width, rect.y + 0.5f * rect.height});
        centre_.insert(centre_.end(), _corners.begin(), _corners.end());
        // Repeats the first inner point to close the fan.
        centre_.push_back(_corners.front());
    }
}

}  // namespace Ondrel::UI
