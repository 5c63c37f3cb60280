/*
 * Checks that CameraConstantWidth keeps the horizontal angle of view steady when the screen
 * changes shape, by altering the vertical angle or, for an orthographic camera, the size. The
 * tests set the screen size, add the component to a camera that already holds its design values,
 * run frames and read the result back. A 720x1280 screen is the reference, where the angle stays
 * as designed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "presentation/CameraConstantWidth.h"
#include "tests/presentation/PresentationRig.h"

namespace {

using prestest::RigTest;

// Horizontal angle of a vertical angle at an aspect.
float HorizontalOf(float verticalDeg, float aspect) {
    return 2.0f * std::atan(std::tan(glm::radians(verticalDeg) * 0.5f) * aspect) * 57.29578f;
}

class CameraConstantWidthTest : public RigTest {
protected:
    sl::Camera& PlainCamera(bool orthographic) {
        sl::GameObject& o = scene->CreateGameObject("UiCamera");
        auto& c = o.AddComponent<sl::Camera>();
        c.fieldOfView = 60;
        c.orthographic = orthographic;
        c.orthographicSize = 8;
        return c;
    }
};

TEST_F(CameraConstantWidthTest, TheDesignScreenKeepsItsAngleAndATallerOneWidensItToKeepTheWidth) {
    world.time().SetScreenSize(720, 1280);
    sl::Camera& c = PlainCamera(false);
    auto& keep = c.gameObject().AddComponent<CameraConstantWidth>();
    Frame();
    EXPECT_NEAR(c.fieldOfView, 60.0f, 1e-3f);
    EXPECT_NEAR(keep.horizontalFov, HorizontalOf(60, 720.0f / 1280.0f), 1e-3f);

    struct Case {
        int w, h;
    };
    // With 0.3248 as the tangent of half the kept horizontal angle, 720x1560 (aspect 0.4615) needs
    // about 70.3 degrees and 1536x2048 (0.75) about 46.8. 1080x1920 has the design aspect and
    // lands in the last branch.
    for (const Case s : {Case{720, 1560}, Case{1080, 2340}, Case{1080, 1920}, Case{1536, 2048}}) {
        world.time().SetScreenSize(s.w, s.h);
        Frame();
        const float aspect = static_cast<float>(s.w) / static_cast<float>(s.h);
        EXPECT_NEAR(HorizontalOf(c.fieldOfView, aspect), keep.horizontalFov, 1e-2f) << s.w << "x" << s.h;
        if (aspect < 720.0f / 1280.0f - 1e-4f) {
            EXPECT_GT(c.fieldOfView, 60.5f) << s.w << "x" << s.h;
        } else if (aspect > 720.0f / 1280.0f + 1e-4f) {
            EXPECT_LT(c.fieldOfView, 59.5f) << s.w << "x" << s.h;
        } else {
            EXPECT_NEAR(c.fieldOfView, 60.0f, 1e-3f) << s.w << "x" << s.h;
        }
    }
}

TEST_F(CameraConstantWidthTest, WidthOrHeightBlendsFromConstantWidthToTheDesignAngle) {
    world.time().SetScreenSize(720, 1560);
    // The screen is already 720x1560 when the component is added, yet the angle is worked out from
    // 0.5625, so the design aspect must not be taken from the current screen. Here blend 0.5 gives
    // about 65.1, midway between 70.3 and 60.
    const float constantWidth = CameraConstantWidth::CalcVerticalFov(HorizontalOf(60, 0.5625f), 720.0f / 1560.0f);
    for (float blend : {0.0f, 0.5f, 1.0f}) {
        sl::Camera& c = PlainCamera(false);
        c.gameObject().AddComponent<CameraConstantWidth>().widthOrHeight = blend;
        Frame();
        EXPECT_NEAR(c.fieldOfView, 60.0f * blend + constantWidth * (1 - blend), 1e-3f) << blend;
        world.DestroyImmediate(&c.gameObject());
    }
}

TEST_F(CameraConstantWidthTest, AnOrthographicCameraScalesItsSizeByTheAspect) {
    world.time().SetScreenSize(720, 1560);
    sl::Camera& c = PlainCamera(true);
    c.gameObject().AddComponent<CameraConstantWidth>();
    Frame();
    // 8 x 0.5625 / 0.4615 = 9.75.
    EXPECT_NEAR(c.orthographicSize, 8.0f * (720.0f / 1280.0f) / (720.0f / 1560.0f), 1e-4f);
    EXPECT_FLOAT_EQ(c.fieldOfView, 60.0f);
}

TEST_F(CameraConstantWidthTest, OnAVirtualCameraItSetsTheLensTheBrainUses) {
    world.time().SetScreenSize(720, 1560);
    auto& v = AddVcam("Running");
    v.lens.fieldOfView = 60;
    v.gameObject().AddComponent<CameraConstantWidth>();
    // After two frames the result does not hang on whether the component or the brain updates
    // first.
    Frame(2);
    EXPECT_GT(v.lens.fieldOfView, 60.5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, v.lens.fieldOfView);
    EXPECT_NEAR(HorizontalOf(camera->fieldOfView, 720.0f / 1560.0f), HorizontalOf(60, 0.5625f), 1e-2f);
}

}  // namespace
