#include <gtest/gtest.h>

#include <cmath>

#include "ui/UIOutline.h"

namespace {

using Ondrel::UI::UIOutline;

TEST(UIOutline, RingPairsInnerAndOuterPointsRoundTheRoundedRect) {
    UIOutline outline;
    outline._outlineWidth = 10;
    outline._cornerRadius = 20;
    outline._cornerSegments = 4;
    outline.BuildRing({0, 0, 200, 100});
    const auto& v = outline.vertices();
    // (segments + 1) points per corner, closed by repeating the first pair.
    ASSERT_EQ(v.size(), 2u * (4 * 5 + 1));
    EXPECT_FLOAT_EQ(v.front().uv.x, 0.0f);
    EXPECT_FLOAT_EQ(v.back().uv.x, 1.0f);
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        EXPECT_FLOAT_EQ(v[i].uv.y, 0.0f);
        EXPECT_FLOAT_EQ(v[i + 1].uv.y, 1.0f);
        EXPECT_NEAR(glm::length(v[i + 1].position - v[i].position), 10.0f, 1e-3f)
            << "the ring is as thick as its width";
        // Inner points lie on the rect's edge or inside it.
        EXPECT_GE(v[i].position.x, -1e-3f);
        EXPECT_LE(v[i].position.x, 200 + 1e-3f);
        if (i >= 2) {
            EXPECT_GE(v[i].uv.x, v[i - 2].uv.x) << "u grows round the perimeter";
        }
    }
    EXPECT_TRUE(outline.centre().empty());
}

TEST(UIOutline, CornerRadiusIsLimitedToHalfTheShorterSideAndTheCentreCanBeFilled) {
    UIOutline outline;
    outline._cornerRadius = 500;
    outline._cornerSegments = 2;
    outline._fillCenter = true;
    outline.BuildRing({-30, -20, 60, 40});
    // With the radius at 20 the short sides are half circles: no inner point is outside the rect.
    for (size_t i = 0; i < outline.vertices().size(); i += 2) {
        const auto& p = outline.vertices()[i].position;
        EXPECT_LE(std::abs(p.y), 20 + 1e-3f);
        EXPECT_LE(std::abs(p.x), 30 + 1e-3f);
    }
    ASSERT_FALSE(outline.centre().empty());
    EXPECT_FLOAT_EQ(outline.centre()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(outline.centre()[0].y, 0.0f);
}

}  // namespace
