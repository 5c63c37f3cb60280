#pragma once
#include <vector>

namespace sl {

class FieldSet;

// One key of an easing curve: time, value and the tangents on either side.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    void Fields(FieldSet& f);
};

// Animation curve of cubic Hermite segments between keys; clamps outside the first and last key.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    static Curve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    static Curve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    static Curve Constant(float value);

    float Evaluate(float t) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    void AddKey(const CurveKey& k);
    bool empty() const { return keys_.empty(); }
    void Fields(FieldSet& f);

private:
    std::vector<CurveKey> keys_;
};

}  // namespace sl
