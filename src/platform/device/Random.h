#pragma once
#include <cstdint>
#include <random>

namespace sl {

// Seedable uniform random source; the same seed gives the same sequence on every machine.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    // [0, 1)
    double Value() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    // [min, max) for integers (min when the range is empty).
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
        return static_cast<int>(min + static_cast<int64_t>(Below(span)));
    }
    // [min, max] for floats.
    float Range(float min, float max) { return min + static_cast<float>(Value()) * (max - min); }
    // Three floats in [min, max] as a vector V(x, y, z). Three draws written as the arguments of
    // one call come in an order each compiler picks for itself (the desktop's last first, the
    // browser's first first); here z, y, x are drawn in that order, as desktop runs always had them.
    template <class V>
    V Range3(float min, float max) {
        const float z = Range(min, max);
        const float y = Range(min, max);
        const float x = Range(min, max);
        return V(x, y, z);
    }

private:
    uint64_t Below(uint64_t n) {
        // Rejection sampling keeps it exactly uniform.
        const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        uint64_t x;
        do {
            x = engine_();
        } while (x >= limit);
        return x % n;
    }
    std::mt19937_64 engine_;
};

}  // namespace sl
