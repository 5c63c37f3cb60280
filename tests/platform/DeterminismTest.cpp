// The desktop and the browser build must play the same run from the same seed and script: the
// trigonometry is our own (the two C libraries differ in last bits), and several random draws
// that make one vector come in a fixed order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "platform/device/Random.h"
#include "platform/object/Math.h"
#include "platform/object/PortableMath.h"

namespace {

// Copying the bytes is the defined way to reinterpret them; a pointer cast would break the
// aliasing rules. Bit patterns name a float exactly, with no decimal rounding in between.
float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
// Stricter than ==, which calls 0 and -0 equal though their sign bits differ, and looser for NaN,
// where differing payloads or signs count as the same answer.
bool SameBits(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

// Distance from the true value in units of the float's last place there.
double UlpError(float got, long double want) {
    const float nearest = static_cast<float>(want);
    // The gap to the next float away from zero. At 1 it is 2^-23, and at 0 it is the smallest
    // subnormal, so the division below has a nonzero divisor.
    const double ulp = static_cast<double>(std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity())) -
                       std::fabs(nearest);
    // Subtracts in long double, because rounding the true value to float first would hide up to
    // half a unit of error. A correctly rounded result scores at most 0.5.
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want)) / ulp;
}

}  // namespace

TEST(PortableMath, StaysWithinOneUlpOfTheTrueValue) {
    struct Case {
        const char* name;
        float (*ours)(float);
        long double (*truth)(long double);
        float lo, hi;
    };
    // The ranges for asin and acos stop at their domain, beyond which the truth would be NaN and
    // no distance could be measured.
    const Case cases[] = {
        {"sin", sl::portable::Sin, sinl, -1000.0f, 1000.0f}, {"cos", sl::portable::Cos, cosl, -1000.0f, 1000.0f},
        {"tan", sl::portable::Tan, tanl, -20.0f, 20.0f},     {"asin", sl::portable::Asin, asinl, -1.0f, 1.0f},
        {"acos", sl::portable::Acos, acosl, -1.0f, 1.0f},    {"atan", sl::portable::Atan, atanl, -1e4f, 1e4f},
    };
    // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        std::uniform_real_distribution<float> pick(c.lo, c.hi);
        double worst = 0;
        for (int i = 0; i < 100000; ++i) {
            // The second half shrinks the range a thousandfold: sin then gets angles within 1
            // instead of 1000, which a uniform pick over the full range would seldom give.
            const float x = i < 50000 ? pick(rng) : pick(rng) * 1e-3f;  // small angles too
            worst = std::max(worst, UlpError(c.ours(x), c.truth(x)));
        }
        EXPECT_LE(worst, 1.0) << c.name;
    }
    // Both coordinates take either sign, so the points fall in all four quadrants.
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    double worst = 0;
    for (int i = 0; i < 100000; ++i) {
        const float y = coord(rng), x = coord(rng);
        worst = std::max(worst, UlpError(sl::portable::Atan2(y, x), atan2l(y, x)));
    }
    EXPECT_LE(worst, 1.0) << "atan2";
}

TEST(PortableMath, EdgeValuesFollowTheCLibraryRules) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = FromBits(0x40490fdb), halfPi = FromBits(0x3fc90fdb);
    struct Case {
        const char* what;
        float got, want;
    };
    // Compared by bits because the sign of a zero matters here: atan2(0, -0) is pi, while
    // atan2(-0, 1) must stay -0.
    const Case cases[] = {
        {"sin(-0)", sl::portable::Sin(-0.0f), -0.0f},
        {"sin(inf)", sl::portable::Sin(inf), nan},
        {"cos(0)", sl::portable::Cos(0.0f), 1.0f},
        {"cos(nan)", sl::portable::Cos(nan), nan},
        {"tan(-0)", sl::portable::Tan(-0.0f), -0.0f},
        {"asin(-1)", sl::portable::Asin(-1.0f), -halfPi},
        {"asin(1.5)", sl::portable::Asin(1.5f), nan},
        {"acos(1)", sl::portable::Acos(1.0f), 0.0f},
        {"acos(-1)", sl::portable::Acos(-1.0f), pi},
        {"acos(0)", sl::portable::Acos(0.0f), halfPi},
        {"atan(-inf)", sl::portable::Atan(-inf), -halfPi},
        {"atan2(0, -0)", sl::portable::Atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -1)", sl::portable::Atan2(-0.0f, -1.0f), -pi},
        {"atan2(-0, 1)", sl::portable::Atan2(-0.0f, 1.0f), -0.0f},
        {"atan2(1, 0)", sl::portable::Atan2(1.0f, 0.0f), halfPi},
        {"atan2(-inf, -inf)", sl::portable::Atan2(-inf, -inf), -FromBits(0x4016cbe4)},
        {"atan2(1, -inf)", sl::portable::Atan2(1.0f, -inf), pi},
        {"atan2(nan, 1)", sl::portable::Atan2(nan, 1.0f), nan},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(c.got, c.want)) << c.what << " = " << c.got << ", expected " << c.want;
    float s = 0, co = 0;
    // 2.5 lies between pi/2 and pi, where the sine is positive and the cosine negative, so swapped
    // outputs or a lost sign would show.
    sl::portable::SinCos(2.5f, s, co);
    EXPECT_TRUE(SameBits(s, sl::portable::Sin(2.5f)) && SameBits(co, sl::portable::Cos(2.5f)));
}

// Inputs on which the desktop's and the browser's C libraries answered differently in a level's
// run: ours give these bits in both builds (the nearest float each time).
TEST(PortableMath, GivesTheSameBitsWhereTheCLibrariesDisagreed) {
    // Inputs and results are both given as bits, so nothing depends on parsing decimals. A change
    // to the algorithm that stays within one ulp can still fail here, and would change recorded
    // runs.
    EXPECT_EQ(Bits(sl::portable::Sin(FromBits(0x3ef97b17))), 0x3eefb99bu);
    EXPECT_EQ(Bits(sl::portable::Cos(FromBits(0x3f97be00))), 0x3ec06f00u);
    EXPECT_EQ(Bits(sl::portable::Tan(FromBits(0x3f060a92))), 0x3f13cd3au);
    EXPECT_EQ(Bits(sl::portable::Acos(FromBits(0x3f7b7006))), 0x3e419d76u);
    EXPECT_EQ(Bits(sl::portable::Atan2(FromBits(0x3da933e8), FromBits(0x3e502efe))), 0x3ec5a0e6u);
}

// glm, Bullet's shared libraries and our own code all reach these through the C library's names.
TEST(PortableMath, StandsInForTheCLibraryInTheWholeProgram) {
    using Fn = float (*)(float);
    const struct {
        const char* name;
        Fn ours;
    } names[] = {{"sinf", sl::portable::Sin},   {"cosf", sl::portable::Cos},   {"tanf", sl::portable::Tan},
                 {"asinf", sl::portable::Asin}, {"acosf", sl::portable::Acos}, {"atanf", sl::portable::Atan}};
    // The sine input from the test above, on which two C libraries disagreed, so at least one of
    // them would miss our bits.
    volatile float x = FromBits(0x3ef97b17);  // not folded by the compiler
    for (const auto& n : names) {
        // Looks the name up in the global symbol scope, starting with the program itself, which is
        // where shared libraries normally have theirs resolved. It finds our function when the
        // program exports the name ahead of the C library.
        const auto found = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, n.name));
        ASSERT_NE(found, nullptr) << n.name;
        EXPECT_TRUE(SameBits(found(x), n.ours(x))) << n.name;
    }
    const auto atan2Found = reinterpret_cast<float (*)(float, float)>(dlsym(RTLD_DEFAULT, "atan2f"));
    ASSERT_NE(atan2Found, nullptr);
    EXPECT_TRUE(SameBits(atan2Found(x, 0.3f), sl::portable::Atan2(x, 0.3f)));
    // The float overload of std::sin must end up in our code as well, not just calls that spell
    // out sinf.
    EXPECT_TRUE(SameBits(std::sin(x), sl::portable::Sin(x)));
    // glm's header code is compiled into this program and takes w as the cosine of half the angle,
    // so this covers its calls too.
    const sl::Quat q = glm::angleAxis(static_cast<float>(x), sl::Vec3(0, 1, 0));
    EXPECT_TRUE(SameBits(q.w, sl::portable::Cos(x * 0.5f)));
}

TEST(Random, ThreeDrawsForAVectorComeInAFixedOrder) {
    sl::Random a(3), b(3);
    // C++ leaves the evaluation order of function arguments open, so three draws written inside
    // one constructor call could land in different components from one compiler to another.
    const sl::Vec3 v = a.Range3<sl::Vec3>(-2.0f, 2.0f);
    // Declarators in one declaration run left to right, so these names give the true draw order.
    // The first draw belongs in z and the last in x.
    const float first = b.Range(-2.0f, 2.0f), second = b.Range(-2.0f, 2.0f), third = b.Range(-2.0f, 2.0f);
    EXPECT_EQ(v, sl::Vec3(third, second, first));
    // The next draws agree only if Range3 used exactly three; an extra one would put the two
    // generators out of step.
    EXPECT_EQ(a.Value(), b.Value());
}
