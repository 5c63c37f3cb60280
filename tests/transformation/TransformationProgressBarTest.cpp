/*
 * Steps the progress bar through frames to check how its fill advances, stops and ends, how its
 * content grows with the titan index, and where it stands on screen. The tests share the bar,
 * scene, world and settings of the fixture. Expected fills are counted in steps of 1/60 s, and
 * SetProgress takes the first step itself.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/transformation/TitanRig.h"

using titantest::TitanRigTest;

TEST_F(TitanRigTest, SecondFillWithinTheFillTimeGoesOnFromThePartlyFilledBar) {
    Frame();
    bar->SetProgress(0.5f);  // linear fill over 0.5 s
    // With the step inside SetProgress this makes 15 of 30 steps, so half of the 0.5 target is
    // filled.
    Frame(14);
    EXPECT_NEAR(bar->fillAmount(), 0.25f, 1e-4f);
    bar->SetProgress(1.0f);
    EXPECT_NEAR(bar->fillAmount(), 0.25f + 0.75f / 30.0f, 1e-4f) << "continues, no jump back";
    // Now 29 of the 30 steps are done: 0.25 + 0.75 x 29 / 30 = 0.975, just short of full.
    Frame(28);
    EXPECT_LT(bar->fillAmount(), 1.0f);
    EXPECT_TRUE(bar->fillingRoutine.IsRunning());
    Frame();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    // The routine still counts as running in the frame that reaches the target, and ends one frame
    // later.
    Frame();
    EXPECT_FALSE(bar->fillingRoutine.IsRunning());
}

TEST_F(TitanRigTest, FillFollowsTheCurveAndEndsOnItsLastValue) {
    bar->fillCurve = sl::Curve({{0, 0, 0, 0}, {1, 0.8f, 0, 0}});  // eases in and out, ends at 0.8
    Frame();
    bar->SetProgress(1.0f);
    Frame(14);  // t = 0.25 s: half way, where the smooth step is 0.5
    EXPECT_NEAR(bar->fillAmount(), 0.4f, 1e-3f);
    // Well past the 30 steps. The target was 1.0, so the end value 0.8 comes from the curve.
    Frame(40);
    EXPECT_NEAR(bar->fillAmount(), 0.8f, 1e-5f);
}

TEST_F(TitanRigTest, ResetAndFilledStopTheRunningFill) {
    Frame();
    bar->SetProgress(0.8f);
    Frame(5);
    bar->ResetProgress();
    // Longer than a whole fill, so a routine that was still alive would have raised the amount
    // again.
    Frame(40);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    bar->SetProgress(0.3f);
    // No frame passes in between: a surviving fill towards 0.3 would overwrite the full bar.
    bar->SetFilled();
    Frame(40);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
}

TEST_F(TitanRigTest, BarKeepsTheSizeOfItsLastGrowthWhenTheFormDrops) {
    Frame();
    bar->UpdateProgressBar(2, settings, 0.1f);
    Seconds(0.2);
    bar->UpdateProgressBar(3, settings, 0.1f);
    Seconds(0.2);
    EXPECT_NEAR(bar->content->localScale().x, 1.44f, 1e-4f);
    EXPECT_EQ(bar->titanHeader->GetText(), "Armored Titan");
    // Going back from 3 to 2 changes the header and the index, while the scale stays at 1.44.
    bar->UpdateProgressBar(2, settings, 0.1f);
    Seconds(0.2);
    EXPECT_NEAR(bar->content->localScale().x, 1.44f, 1e-4f);
    EXPECT_EQ(bar->titanHeader->GetText(), "Humanoid Titan");
    EXPECT_EQ(bar->currentTitanIndex, 2);
}

TEST_F(TitanRigTest, BarStaysLevelAtTheFollowedHeightOverTheRunnerOnScreen) {
    Frame();
    bar->Show();
    ASSERT_TRUE(bar->shown());
    sl::Transform& player = scene->Find("Player")->transform();
    // The runner turns, leans and jumps; the anchor above its head rises with it.
    player.SetLocalEulerAngles({10, 35, 5});
    player.SetPosition({1.5f, 1.0f, 4.0f});
    scene->Find("Player/Gfx/BarAnchor")->transform().SetLocalPosition({0, 2.9f, 0});
    Frame();

    sl::Transform& barT = bar->transform();
    const sl::Vec3 e = barT.eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_NEAR(barT.position().y, scene->Find("Player/Gfx/BarAnchor")->transform().position().y, 1e-4f);

    sl::Camera* camera = sl::Camera::Main(*world);
    ASSERT_NE(camera, nullptr);
    // The bar's world position, projected by the main camera, must match the centre of its drawn
    // content to half a pixel.
    const sl::Vec3 expected = camera->WorldToScreenPoint(barT.position());
    auto* rect = bar->content->gameObject().GetComponent<sl::RectTransform>();
    const sl::Vec2 centre = rect->ScreenCenter();
    EXPECT_NEAR(centre.x, expected.x, 0.5f);
    EXPECT_NEAR(centre.y, expected.y, 0.5f);
    EXPECT_GT(centre.y, world->time().screenHeight() * 0.5f) << "above the middle of the screen: over the runner";

    bar->Hide();
    EXPECT_FALSE(bar->shown());
}
