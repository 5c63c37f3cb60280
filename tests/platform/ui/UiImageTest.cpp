/*
 * Checks the geometry of filled images and the rect in which a sprite is drawn. The fill tests
 * build an image with a given method, origin, direction and amount, take its triangles and reduce
 * them to an area and a centroid. The triangles live in a unit square whatever the element's size,
 * so the area is the share that is filled and the centroid tells which side it grew from. The
 * aspect test works on the rect in units relative to the pivot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestUtil.h"
#include "platform/ui/UiMetrics.h"

namespace {

using sl::Vec2;

// Sums signed areas, so a triangle with the wrong winding lowers the result. For (0,0), (1,0),
// (1,1) the edges are (1,0) and (1,1), which gives 0.5.
float Area(const std::vector<Vec2>& tris) {
    float a = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for an empty list.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 u = tris[i + 1] - tris[i], v = tris[i + 2] - tris[i];
        a += 0.5f * (u.x * v.y - u.y * v.x);  // positive for counter-clockwise triangles
    }
    return a;
}

Vec2 Centroid(const std::vector<Vec2>& tris) {
    Vec2 c{0, 0};
    float total = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 u = tris[i + 1] - tris[i], v = tris[i + 2] - tris[i];
        const float a = 0.5f * (u.x * v.y - u.y * v.x);
        // The mean of the three corners is the triangle's own centroid; weighting it by area makes
        // the result independent of how the shape is cut into triangles.
        c += a * (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f;
        total += a;
    }
    // An empty fill has no area to divide by and yields (0, 0).
    return total > 0 ? c / total : c;
}

class UiImage : public uitest::UiWorld {
public:
    // Adds a new element at every call, so loops never reuse the state of an earlier case. The 200
    // x 100 size is not square, while the expected areas are still shares of a unit square.
    sl::Image& Filled(sl::FillMethod method, int origin, bool clockwise, float amount) {
        auto& img = Element("Fill", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100})
                        .AddComponent<sl::Image>();
        img.type = sl::ImageType::Filled;
        img.fillMethod = method;
        img.fillOrigin = origin;
        img.fillClockwise = clockwise;
        img.SetFillAmount(amount);
        return img;
    }
};

TEST_F(UiImage, FillAmountIsStoredClamped) {
    sl::Image& img = Filled(sl::FillMethod::Radial360, 0, true, 0.3f);
    EXPECT_FLOAT_EQ(img.GetFillAmount(), 0.3f);
    img.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img.fillAmount, 1.0f);
    img.SetFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(img.fillAmount, 0.0f);
    // NaN fails every comparison, so a plain clamp by less-than and greater-than could let it
    // through; it has to end up as 0.
    img.SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(img.fillAmount, 0.0f);
}

TEST_F(UiImage, BarFillsGrowFromTheirOrigin) {
    struct Case {
        sl::FillMethod method;
        int origin;
        Vec2 centroid;
    } cases[] = {
        {sl::FillMethod::Horizontal, static_cast<int>(sl::OriginHorizontal::Left), {0.125f, 0.5f}},
        {sl::FillMethod::Horizontal, static_cast<int>(sl::OriginHorizontal::Right), {0.875f, 0.5f}},
        {sl::FillMethod::Vertical, static_cast<int>(sl::OriginVertical::Bottom), {0.5f, 0.125f}},
        {sl::FillMethod::Vertical, static_cast<int>(sl::OriginVertical::Top), {0.5f, 0.875f}},
    };
    // A quarter bar from the left covers x 0 to 0.25, so its centroid is at x 0.125; from the
    // right it covers 0.75 to 1, centred at 0.875.
    for (const Case& c : cases) {
        const auto tris = Filled(c.method, c.origin, true, 0.25f).FillTriangles();
        EXPECT_NEAR(Area(tris), 0.25f, 1e-5f);
        const Vec2 m = Centroid(tris);
        EXPECT_NEAR(m.x, c.centroid.x, 1e-5f);
        EXPECT_NEAR(m.y, c.centroid.y, 1e-5f);
    }
}

TEST_F(UiImage, RadialFillSweepsTheRightShare) {
    // Clockwise from the bottom sweeps towards the left; counter-clockwise towards the right.
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        bool left, below;  // which side of the centre the quarter's centroid lies on
    } quarters[] = {
        {static_cast<int>(sl::Origin360::Bottom), true, 0.25f, true, true},
        {static_cast<int>(sl::Origin360::Bottom), false, 0.25f, false, true},
        {static_cast<int>(sl::Origin360::Top), true, 0.25f, false, false},
        {static_cast<int>(sl::Origin360::Right), true, 0.25f, false, true},
        {static_cast<int>(sl::Origin360::Left), false, 0.25f, true, true},
    };
    // A quarter turn from the middle of a side covers one quadrant. From the bottom clockwise that
    // is the lower left one, with area 0.25 and centroid (0.25, 0.25).
    for (const Case& c : quarters) {
        const auto tris = Filled(sl::FillMethod::Radial360, c.origin, c.clockwise, c.amount).FillTriangles();
        EXPECT_NEAR(Area(tris), 0.25f, 1e-4f);
        const Vec2 m = Centroid(tris);
        EXPECT_EQ(m.x < 0.5f, c.left) << "origin " << c.origin << " clockwise " << c.clockwise;
        EXPECT_EQ(m.y < 0.5f, c.below) << "origin " << c.origin << " clockwise " << c.clockwise;
    }
    // The sweep is by angle: at every eighth it covers that share of the square, and it grows
    // steadily in between.
    for (float amount : {0.125f, 0.375f, 0.5f, 0.625f, 0.875f}) {
        // At 45 degrees the sweep reaches a corner, so one eighth is a triangle with legs of 0.5
        // and area 0.125. Between eighths area and amount differ: a sixteenth covers about 0.052,
        // not 0.0625.
        EXPECT_NEAR(Area(Filled(sl::FillMethod::Radial360, 2, false, amount).FillTriangles()), amount, 1e-4f) << amount;
    }
    float previous = 0;
    // Strict growth from zero means that even one hundredth must already cover something, and that
    // no step may be lost when the sweep passes a corner.
    for (int i = 1; i < 100; ++i) {
        const float a = Area(Filled(sl::FillMethod::Radial360, 1, true, i / 100.0f).FillTriangles());
        EXPECT_GT(a, previous) << i;
        previous = a;
    }
    EXPECT_TRUE(Filled(sl::FillMethod::Radial360, 0, true, 0).FillTriangles().empty());
    EXPECT_NEAR(Area(Filled(sl::FillMethod::Radial360, 0, true, 1).FillTriangles()), 1.0f, 1e-6f);
}

TEST_F(UiImage, SimpleImageIgnoresTheFill) {
    sl::Image& img = Filled(sl::FillMethod::Horizontal, 0, true, 0.1f);
    img.type = sl::ImageType::Simple;
    EXPECT_NEAR(Area(img.FillTriangles()), 1.0f, 1e-6f);
}

TEST_F(UiImage, PreserveAspectFitsTheSpriteAroundThePivot) {
    // Stands in for real sprite data: returning false says that the size of this sprite is not
    // known.
    world.System<sl::UiMetrics>().SetSpriteSize([](const std::string& name, Vec2& size) {
        if (name != "coin") return false;
        size = {64, 64};
        return true;
    });
    sl::Image& img = Filled(sl::FillMethod::Horizontal, 0, true, 1);
    img.sprite = "coin";
    EXPECT_EQ(img.DrawRect(), sl::Rect(-100, -50, 200, 100));  // off: the whole rect
    img.preserveAspect = true;
    // The 64 x 64 sprite grows by the smaller of 200 / 64 and 100 / 64, which gives 100 x 100,
    // centred on the pivot.
    EXPECT_EQ(img.DrawRect(), sl::Rect(-50, -50, 100, 100));
    img.GetComponent<sl::RectTransform>()->pivot = {0, 0.5f};
    // With the pivot at the left edge the fitted square starts at x 0 instead of being centred in
    // the 200 wide rect.
    EXPECT_EQ(img.DrawRect(), sl::Rect(0, -50, 100, 100));
    img.sprite = "unknown";  // no size known: the whole rect
    EXPECT_EQ(img.DrawRect(), sl::Rect(0, -50, 200, 100));
}

}  // namespace
