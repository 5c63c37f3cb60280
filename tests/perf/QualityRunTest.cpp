#include "tests/ui/ScreensFixture.h"

#include "perf/PerfomanceOptimizator.h"
#include "platform/device/Haptics.h"
#include "platform/fx/Light.h"
#include "platform/fx/Renderables.h"
#include "ui/SettingsUI.h"

namespace qualityrun {

// The real services scene on a device that draws 30 frames a second: low quality, and no pulse is
// felt until the player switches vibration on again in the settings.
TEST_F(ScreensWorld, ASlowDeviceLosesHapticsUntilTheSettingsSwitchThemOnAgain) {
    StartContentRun();
    ASSERT_TRUE(RunUntil([this] { return LevelScene() > 0; }));
    for (int i = 0; i < 120; ++i) world_->Tick(1.0 / 30.0);
    PerfomanceOptimizator* quality = PerfomanceOptimizator::InstanceOrNull();
    ASSERT_NE(quality, nullptr);
    ASSERT_TRUE(quality->isPerfomanceCheked);
    EXPECT_FALSE(quality->isHighQuality);
    EXPECT_EQ(TraceEvents("quality").size(), 1u);
    for (const sl::Light* light : world_->System<sl::Renderables>().lights)
        EXPECT_EQ(light->shadows, sl::ShadowMode::None);

    sl::Haptics& haptics = world_->haptics();
    haptics.ClearRecord();
    haptics.Play(sl::HapticType::Medium);
    EXPECT_TRUE(haptics.played().empty());

    // The saved switch still says on: the first press turns it off, the second on again.
    auto* settings = Find("HUD/Settings")->GetComponent<Ondrel::UI::SettingsUI>();
    ASSERT_NE(settings, nullptr);
    settings->OnVibrationClick();
    haptics.Play(sl::HapticType::Medium);
    EXPECT_TRUE(haptics.played().empty());
    settings->OnVibrationClick();
    haptics.Play(sl::HapticType::Medium);
    EXPECT_EQ(haptics.played().size(), 1u);
}

// Headless runs step 1/60 s frames, so they measure 60 and keep high quality, every run alike.
TEST_F(ScreensWorld, AHeadlessRunKeepsHighQuality) {
    StartContentRun();
    ASSERT_TRUE(RunUntil([this] { return LevelScene() > 0; }));
    Frames(90);
    const auto lines = TraceEvents("quality");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("high":true,"fps":60.0)"), std::string::npos) << lines[0];
    EXPECT_TRUE(world_->haptics().enabled());
}

}  // namespace qualityrun
