/*
 * Interpolates between timed keys with cubic Hermite segments. Evaluate finds its segment by
 * binary search, which needs the keys in time order, so the constructor, AddKey and Fields each
 * finish by sorting. The sort is stable: keys that share a time keep their order, which makes a
 * step in the curve possible.
 */
#include "platform/tween/Curve.h"

#include <algorithm>

#include "platform/data/FieldSet.h"

namespace sl {

void CurveKey::Fields(FieldSet& f) {
    f.Field("time", time);
    f.Field("value", value);
    f.Field("inTangent", inTangent);
    f.Field("outTangent", outTangent);
}

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so they get a flat slope.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

Curve Curve::Constant(float value) { return Curve({{0, value, 0, 0}, {1, value, 0, 0}}); }

void Curve::AddKey(const CurveKey& k) {
    keys_.push_back(k);
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1 || t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly after t. The range checks above ensure that it exists and has a
    // key before it. On a shared time, the last of those keys starts the segment.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    const CurveKey& b = *hi;
    const CurveKey& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the dt factor on h10 and h11. Linear(0, 0, 2, 4)
    // has slope 2; at t = 0.5, s is 0.25 and the terms 0.5625 + 0.625 - 0.1875 give 1.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void Curve::Fields(FieldSet& f) {
    f.Field("keys", keys_);
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

}  // namespace sl
