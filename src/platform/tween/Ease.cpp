/*
 * Maps progress from 0 to 1 onto an eased value, and converts between easing kinds and their
 * names. EaseValue clamps progress, then picks one formula; the bounce kinds share OutBounce and
 * the elastic kinds share ElasticShift. The result starts at 0 and ends at 1 apart from rounding,
 * but back and elastic kinds can leave that range on the way. Name lookup in both directions uses
 * the enum value as an index into kNames.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace sl {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Four parabolas with one steepness, each touching 1 where it meets the next. n1 is d1 squared, so
// the first reaches 1 at t = 1 / 2.75; the later ones are centred on their interval and lifted to
// dip to 0.75, 0.9375 and 0.984375. At t = 0.5 the second applies: t becomes about -0.0455 and the
// result is 0.765625.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Phase shift that makes the wave start at zero for the given amplitude.
float ElasticShift(float& amplitude, float period) {
    // An amplitude below 1 has no arcsine of its inverse, so it is raised to 1 in the caller's
    // variable too. Call this before using the amplitude.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    // Amplitude 2 with period 0.3 gives asin(0.5), a twelfth of a turn, so the shift is 0.025.
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

// Order matters: each name must sit at the index of its Ease value, because EaseName and ParseEase
// cast between the two.
const char* const kNames[] = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

}  // namespace

float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period) {
    if (t <= 0.0f) t = 0.0f;
    if (t >= 1.0f) t = 1.0f;
    // For the back kinds only: negative selects the default overshoot, while 0 is kept and reduces
    // InBack to a plain cubic.
    const float s = overshootOrAmplitude < 0 ? kDefaultBackOvershoot : overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
        // The power alone gives about 0.001 at t = 0, so the end point is pinned; the other
        // exponential kinds do likewise.
        case Ease::InExpo: return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f) return t;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack: return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Both halves give 0.5 at the midpoint whatever s2 is, so scaling the overshoot leaves
            // no jump.
            const float s2 = s * 1.525f;
            return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((s2 + 1.0f) * 2.0f * t - s2)) / 2.0f
                            : (std::pow(2.0f * t - 2.0f, 2.0f) * ((s2 + 1.0f) * (t * 2.0f - 2.0f) + s2) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            // Reads the raw argument, not s, since a negative value here means amplitude 1 rather
            // than the back overshoot.
            float a = overshootOrAmplitude < 0 ? 1.0f : overshootOrAmplitude;
            const float p = period > 0 ? period : 0.3f;
            const float shift = ElasticShift(a, p);
            const float u = t - 1.0f;
            return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            float a = overshootOrAmplitude < 0 ? 1.0f : overshootOrAmplitude;
            const float p = period > 0 ? period : 0.3f;
            const float shift = ElasticShift(a, p);
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            float a = overshootOrAmplitude < 0 ? 1.0f : overshootOrAmplitude;
            const float p = period > 0 ? period : 0.45f;
            const float shift = ElasticShift(a, p);
            // Runs from -1 to 1, so the wave grows up to the midpoint and decays after it. At u =
            // 0 the shifted sine times a is -1, and both branches give 0.5.
            const float u = 2.0f * t - 1.0f;
            if (u < 0) return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * kTwoPi / p));
            return a * std::pow(2.0f, -10.0f * u) * std::sin((u - shift) * kTwoPi / p) * 0.5f + 1.0f;
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is a bounce at double speed and half height: t = 0.25 gives (1 -
            // OutBounce(0.5)) / 2, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // A value outside the listed kinds behaves as linear, matching the fallback name in EaseName.
    return t;
}

const char* EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kCount ? kNames[i] : "Linear";
}

// The match is exact, including case; on failure out keeps what the caller put there, so it can
// hold a default.
bool ParseEase(std::string_view name, Ease& out) {
    for (int i = 0; i < kCount; ++i) {
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace sl
