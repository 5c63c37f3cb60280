/*
 * Compares the easing functions with known values and checks the rules they share. A table of
 * hand-worked points is run through EaseValue, then every ease up to InOutBounce is tried at its
 * two ends, outside them, and through its name and back. The last test passes the optional shape
 * parameters. EaseName labels the failures, so a failed check inside a loop can be traced to its
 * ease.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using sl::Ease;

namespace {

// One point on one curve. For example, InOutQuad at 0.75 is 1 - (2 - 2 * 0.75)^2 / 2 = 0.875.
struct Spot {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from Penner's equations.
const Spot kSpots[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

}  // namespace

TEST(Ease, SpotValuesMatchPenner) {
    for (const Spot& s : kSpots) {
        EXPECT_NEAR(sl::EaseValue(s.ease, s.t), s.expected, 2e-5f) << sl::EaseName(s.ease) << " at " << s.t;
    }
}

TEST(Ease, EveryEaseRunsFromZeroToOneAndClampsTime) {
    // Relies on the enum values running without gaps up to InOutBounce; an ease added after that
    // one would not be visited here.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_NEAR(sl::EaseValue(e, 0.0f), 0.0f, 1e-5f) << sl::EaseName(e);
        EXPECT_NEAR(sl::EaseValue(e, 1.0f), 1.0f, 1e-5f) << sl::EaseName(e);
        // Time outside 0..1 has to give the same value as the nearer end, also for curves that
        // overshoot in between.
        EXPECT_FLOAT_EQ(sl::EaseValue(e, -0.5f), sl::EaseValue(e, 0.0f)) << sl::EaseName(e);
        EXPECT_FLOAT_EQ(sl::EaseValue(e, 1.5f), sl::EaseValue(e, 1.0f)) << sl::EaseName(e);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(sl::ParseEase(sl::EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    // One letter too many must be refused, and a failed parse must leave the caller's value as it
    // was.
    Ease untouched = Ease::OutQuad;
    EXPECT_FALSE(sl::ParseEase("OutQuadd", untouched));
    EXPECT_EQ(untouched, Ease::OutQuad);
}

// The third argument is the overshoot for Back and the amplitude for Elastic; the fourth is the
// Elastic period. With overshoot 0, InBack at 0.5 is 0.5 cubed, 0.125.
TEST(Ease, BackOvershootAndElasticShapeFollowTheirParameters) {
    // No overshoot: Back becomes a plain cubic.
    EXPECT_NEAR(sl::EaseValue(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // A longer period makes fewer, slower waves: the value at 0.5 changes.
    EXPECT_GT(
        std::abs(sl::EaseValue(Ease::OutElastic, 0.5f, 1.0f, 0.3f) - sl::EaseValue(Ease::OutElastic, 0.5f, 1.0f, 0.8f)),
        1e-3f);
    // A larger amplitude swings further past the end.
    EXPECT_GT(sl::EaseValue(Ease::OutElastic, 0.1f, 2.0f), sl::EaseValue(Ease::OutElastic, 0.1f, 1.0f));
}
