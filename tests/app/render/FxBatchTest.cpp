#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include "app/render/FxBatch.h"

using namespace stompline::gfx;

TEST(WindowFx, BillboardsFaceTheCameraAtTheirSize) {
    FxBatch fx;
    const sl::Vec3 right(1, 0, 0), up(0, 1, 0);
    fx.AddBillboard({0, 0, 5}, 2.0f, 0, sl::Color(1, 0.5f, 0, 0.5f), right, up, true);
    ASSERT_EQ(fx.vertices().size(), 6u);
    for (const FxVertex& v : fx.vertices()) {
        EXPECT_FLOAT_EQ(v.position.z, 5.0f);  // in the plane facing the camera
        EXPECT_FLOAT_EQ(std::abs(v.position.x), 1.0f);
        EXPECT_FLOAT_EQ(std::abs(v.position.y), 1.0f);
        EXPECT_EQ(v.color, sl::Vec4(0.5f, 0.25f, 0, 0.5f));  // premultiplied
        EXPECT_EQ(v.shape, 1.0f);
    }
    // Turned a quarter: the corners stay on the same square.
    FxBatch turned;
    turned.AddBillboard({0, 0, 5}, 2.0f, 3.14159265f / 2, sl::Color::White(), right, up, false, true);
    for (const FxVertex& v : turned.vertices()) {
        EXPECT_NEAR(std::abs(v.position.x), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(v.position.y), 1.0f, 1e-5f);
        EXPECT_EQ(v.color.w, 0.0f);  // additive: no alpha to cover what is behind
    }
    // Nothing to see: nothing added.
    FxBatch none;
    none.AddBillboard({0, 0, 5}, 0, 0, sl::Color::White(), right, up, true);
    none.AddBillboard({0, 0, 5}, 1, 0, sl::Color(1, 1, 1, 0), right, up, true);
    EXPECT_TRUE(none.vertices().empty());
}

TEST(WindowFx, RibbonsFollowTheirPointsAtTheirWidths) {
    FxBatch fx;
    // A trail along +x seen from above: the strip spreads along z.
    const std::vector<RibbonPoint> points{{{0, 0, 0}, 0.2f, sl::Color(1, 1, 1, 0)},
                                          {{1, 0, 0}, 0.6f, sl::Color(1, 1, 1, 0.5f)},
                                          {{2, 0, 0}, 1.0f, sl::Color::White()}};
    fx.AddRibbon(points, {1, 10, 0});
    ASSERT_EQ(fx.vertices().size(), 12u);  // two segments
    const auto& v = fx.vertices();
    EXPECT_NEAR(std::abs(v[0].position.z), 0.1f, 1e-5f);
    EXPECT_NEAR(std::abs(v[2].position.z), 0.3f, 1e-5f);
    EXPECT_NEAR(std::abs(v[8].position.z), 0.5f, 1e-5f);
    for (const FxVertex& x : v) EXPECT_NEAR(x.position.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v[0].color.w, 0.0f);
    EXPECT_FLOAT_EQ(v[8].color.w, 1.0f);
    // One point is no ribbon; a ribbon seen end-on keeps a side instead of collapsing.
    FxBatch one;
    one.AddRibbon({points[0]}, {0, 10, 0});
    EXPECT_TRUE(one.vertices().empty());
    FxBatch endOn;
    endOn.AddRibbon(points, {-5, 0, 0});
    for (const FxVertex& x : endOn.vertices()) EXPECT_TRUE(std::isfinite(x.position.y) && std::isfinite(x.position.z));
}
#endif
