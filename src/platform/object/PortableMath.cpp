#include "platform/object/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Every step below is a plain IEEE double operation (add, multiply, divide, square root), which
// gives the same bits on every machine; only fused multiply-adds could change that, so they are
// kept off here. The float result is the double rounded once, within an ulp of the true value and
// almost always the nearest float.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace sl::portable {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in two parts, the first with 33 significant bits so that k times it is exact in a double.
constexpr double kHalfPiHi = 0x1.921fb544p+0;
constexpr double kHalfPiLo = 0x1.0b4611a626331p-34;

bool IsNan(double v) { return v != v; }
bool IsInf(double v) { return v - v != 0 && !IsNan(v); }
bool SignBit(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits >> 63) != 0;
}
double CopySign(double magnitude, double sign) {
    const double m = magnitude < 0 ? -magnitude : magnitude;
    return SignBit(sign) ? -m : m;
}
double Abs(double v) { return SignBit(v) ? -v : v; }

// Nearest whole number, ties to even, for |v| < 2^51 (the current rounding mode is never changed).
double RoundToWhole(double v) {
    constexpr double kShift = 0x1.8p52;
    return (v + kShift) - kShift;
}

// sin and cos of |r| <= pi/4 (a little more after reduction): Taylor terms to r^13 and r^14,
// whose remainders stay below 3e-14 of the result there.
double SinKernel(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 6 +
        z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 + z * (1.0 / 6227020800)))));
    return r + r * z * p;
}
double CosKernel(double r) {
    const double z = r * r;
    const double p =
        1.0 / 24 +
        z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 + z * (1.0 / 479001600 + z * (-1.0 / 87178291200)))));
    return 1.0 - 0.5 * z + z * z * p;
}

// x = quadrant * pi/2 + r with |r| about pi/4 at most; the quadrant is taken modulo 4.
double Reduce(double x, int& quadrant) {
    if (Abs(x) <= kQuarterPi) {
        quadrant = 0;
        return x;
    }
    // Far beyond any angle a game turns through, fmod (exact everywhere) keeps k small; the result
    // there is less precise but still the same on every machine.
    if (Abs(x) > 0x1p40) x = std::fmod(x, 2.0 * kPi);
    const double k = RoundToWhole(x * kTwoOverPi);
    // Exact products k * kHalfPiHi while |k| < 2^20, so r is within about 1e-16 of the truth.
    const double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
    quadrant = static_cast<int>(static_cast<long long>(k) & 3);
    return r;
}

// atan of 0 <= u <= 1: two halvings, atan(u) = 2 atan(u / (1 + sqrt(1 + u^2))), bring u below
// tan(pi/16), where the series to u^21 leaves less than 1e-16.
double AtanUnit(double u) {
    for (int i = 0; i < 2; ++i) u = u / (1.0 + std::sqrt(1.0 + u * u));
    const double z = u * u;
    double sum = 1.0 / 21;
    for (int n = 19; n >= 1; n -= 2) sum = 1.0 / n - z * sum;
    return 4.0 * (u * sum);
}

// atan of t >= 0, finite.
double AtanPositive(double t) { return t > 1.0 ? kHalfPi - AtanUnit(1.0 / t) : AtanUnit(t); }

// atan2 of finite y and x that are not both zero.
double Atan2Finite(double y, double x) {
    if (y == 0) return (x > 0 || (x == 0 && !SignBit(x))) ? y : CopySign(kPi, y);
    if (x == 0) return CopySign(kHalfPi, y);
    double a = AtanPositive(Abs(y) / Abs(x));
    if (x < 0) a = kPi - a;
    return CopySign(a, y);
}

}  // namespace

void SinCos(float x, float& s, float& c) {
    const double xd = x;
    if (IsNan(xd) || IsInf(xd)) {
        s = c = static_cast<float>(xd - xd);
        return;
    }
    if (xd == 0) {  // keeps the sign of a zero
        s = x;
        c = 1.0f;
        return;
    }
    int q = 0;
    const double r = Reduce(xd, q);
    const double sr = SinKernel(r), cr = CosKernel(r);
    const double sv[4] = {sr, cr, -sr, -cr};
    const double cv[4] = {cr, -sr, -cr, sr};
    s = static_cast<float>(sv[q]);
    c = static_cast<float>(cv[q]);
}

float Sin(float x) {
    float s, c;
    SinCos(x, s, c);
    return s;
}

float Cos(float x) {
    float s, c;
    SinCos(x, s, c);
    return c;
}

float Tan(float x) {
    const double xd = x;
    if (IsNan(xd) || IsInf(xd)) return static_cast<float>(xd - xd);
    if (xd == 0) return x;
    int q = 0;
    const double r = Reduce(xd, q);
    const double sr = SinKernel(r), cr = CosKernel(r);
    return static_cast<float>((q & 1) ? -cr / sr : sr / cr);
}

float Atan(float x) {
    const double xd = x;
    if (IsNan(xd)) return x;
    if (IsInf(xd)) return static_cast<float>(CopySign(kHalfPi, xd));
    return static_cast<float>(CopySign(AtanPositive(Abs(xd)), xd));
}

float Atan2(float y, float x) {
    const double yd = y, xd = x;
    if (IsNan(yd) || IsNan(xd)) return static_cast<float>(yd + xd);
    if (IsInf(xd)) {
        if (IsInf(yd)) return static_cast<float>(CopySign(xd > 0 ? kQuarterPi : 3.0 * kQuarterPi, yd));
        return static_cast<float>(CopySign(xd > 0 ? 0.0 : kPi, yd));
    }
    if (IsInf(yd)) return static_cast<float>(CopySign(kHalfPi, yd));
    return static_cast<float>(Atan2Finite(yd, xd));
}

float Asin(float x) {
    const double xd = x;
    if (IsNan(xd)) return x;
    if (Abs(xd) > 1.0) return static_cast<float>((xd - xd) / (xd - xd));
    // 1 - x^2 as (1 - x)(1 + x): both factors are exact for a float x.
    return static_cast<float>(Atan2Finite(xd, std::sqrt((1.0 - xd) * (1.0 + xd))));
}

float Acos(float x) {
    const double xd = x;
    if (IsNan(xd)) return x;
    if (Abs(xd) > 1.0) return static_cast<float>((xd - xd) / (xd - xd));
    return static_cast<float>(Atan2Finite(std::sqrt((1.0 - xd) * (1.0 + xd)), xd));
}

}  // namespace sl::portable

// The C library's names, so glm, Bullet and every other caller in the program get the same bits
// on the desktop and in the browser. Both builds link this file into every program.
#if defined(__GLIBC__)
#define SL_LIBM_NOEXCEPT noexcept
#else
#define SL_LIBM_NOEXCEPT
#endif

extern "C" {
float sinf(float x) SL_LIBM_NOEXCEPT { return sl::portable::Sin(x); }
float cosf(float x) SL_LIBM_NOEXCEPT { return sl::portable::Cos(x); }
void sincosf(float x, float* s, float* c) SL_LIBM_NOEXCEPT { sl::portable::SinCos(x, *s, *c); }
float tanf(float x) SL_LIBM_NOEXCEPT { return sl::portable::Tan(x); }
float asinf(float x) SL_LIBM_NOEXCEPT { return sl::portable::Asin(x); }
float acosf(float x) SL_LIBM_NOEXCEPT { return sl::portable::Acos(x); }
float atanf(float x) SL_LIBM_NOEXCEPT { return sl::portable::Atan(x); }
float atan2f(float y, float x) SL_LIBM_NOEXCEPT { return sl::portable::Atan2(y, x); }
}
