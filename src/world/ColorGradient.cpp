/*
 * Mixes a colour from keys in any order: Evaluate sorts a copy by time, finds the pair around t
 * and blends all four channels.
 */
#include "world/ColorGradient.h"

#include <algorithm>
#include <cmath>

#include "platform/data/FieldSet.h"

void ColorGradient::Key::Fields(sl::FieldSet& f) {
    f.Field("time", time);
    f.Field("color", color);
}

void ColorGradient::Fields(sl::FieldSet& f) { f.Field("keys", keys); }

sl::Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return sl::Color::White();
    // With two or more keys a NaN would otherwise reach the blend and come out as NaN channels.
    if (!std::isfinite(t)) t = 0;
    std::vector<Key> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (t <= sorted.front().time) return sorted.front().color;
    for (size_t i = 1; i < sorted.size(); ++i) {
        const Key& a = sorted[i - 1];
        const Key& b = sorted[i];
        if (t > b.time) continue;
        const float span = b.time - a.time;
        // With neighbouring keys at 0.2 and 0.6, t = 0.3 gives k = 0.25, a quarter of the way to
        // the later colour.
        const float k = span > 0 ? (t - a.time) / span : 1.0f;
        return sl::Color(a.color.r + (b.color.r - a.color.r) * k, a.color.g + (b.color.g - a.color.g) * k,
                         a.color.b + (b.color.b - a.color.b) * k, a.color.a + (b.color.a - a.color.a) * k);
    }
    return sorted.back().color;
}
