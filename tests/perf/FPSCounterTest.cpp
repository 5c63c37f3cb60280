#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "perf/FPSCounter.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Text.h"

namespace perftest {

TEST(SmoothedFrameTime, FixedStepsReadExactlyTheirStepAndRealFramesAreAveraged) {
    sl::World world;
    EXPECT_EQ(world.time().SmoothedFrameRate(), 0);  // nothing measured yet
    for (int i = 0; i < 100; ++i) world.Tick(1.0 / 60.0);
    EXPECT_EQ(world.time().smoothDeltaTimeAsDouble(), 1.0 / 60.0);
    EXPECT_EQ(world.time().SmoothedFrameRate(), 60);

    // A single long frame moves the average a little, not all the way.
    world.Tick(0.1);
    const double afterStall = world.time().smoothDeltaTimeAsDouble();
    EXPECT_GT(afterStall, 1.0 / 60.0);
    EXPECT_LT(afterStall, 0.03);
    // A frame of no length says nothing.
    world.Tick(0.0);
    EXPECT_EQ(world.time().smoothDeltaTimeAsDouble(), afterStall);
    // Steady 30 fps frames pull it to 1/30.
    for (int i = 0; i < 300; ++i) world.Tick(1.0 / 30.0);
    EXPECT_NEAR(world.time().smoothDeltaTimeAsDouble(), 1.0 / 30.0, 1e-9);
}

TEST(SmoothedFrameTime, AReportedRealDurationStandsForTheFixedStepOfOneFrame) {
    sl::World world;
    for (int i = 0; i < 200; ++i) {
        world.time().ReportRealFrameDuration(0.025);  // a bench stepping 1/60 s while drawing at 40 fps
        world.Tick(1.0 / 60.0);
    }
    EXPECT_EQ(world.time().SmoothedFrameRate(), 40);
    EXPECT_NEAR(world.time().unscaledTime(), 200.0 / 60.0, 1e-4);  // the simulation still stepped 1/60 s
    world.Tick(1.0 / 60.0);                                        // the report was for one frame only
    EXPECT_LT(world.time().smoothDeltaTimeAsDouble(), 0.025);
}

// A counter on its own object with a text label, in a world of its own.
struct CounterWorld {
    sl::World world;
    FPSCounter* counter = nullptr;
    sl::Text* text = nullptr;
    explicit CounterWorld(float refresh) {
        world.scenes().SetBuildList({{"fps", "", [this, refresh](sl::Scene& s) {
                                          sl::GameObject& o = s.CreateGameObject("FPS");
                                          text = &o.AddComponent<sl::Text>();
                                          counter = &o.AddComponent<FPSCounter>();
                                          counter->refresh = refresh;
                                      }}});
        world.scenes().LoadScene(0);
    }
    // Frames around 60 fps whose length changes every frame, so the smoothed rate keeps moving.
    static double Wobbly(int i) { return (1.0 / 60.0) * (1.0 + 0.4 * std::sin(i * 0.7)); }
};

TEST(FPSCounter, WithoutRefreshShowsTheSmoothedRateOfEveryFrame) {
    CounterWorld w(0.0f);
    ASSERT_NE(w.counter, nullptr);
    EXPECT_EQ(w.counter->fpsText.Get(), w.text);  // taken from its own object
    int changes = 0;
    std::string last;
    for (int i = 0; i < 120; ++i) {
        w.world.Tick(CounterWorld::Wobbly(i));
        const int rate = w.world.time().SmoothedFrameRate();
        ASSERT_EQ(w.text->GetText(), std::to_string(rate) + " FPS") << "frame " << i;
        EXPECT_EQ(w.counter->AverageFramerate(), static_cast<float>(rate));
        if (w.text->GetText() != last) ++changes;
        last = w.text->GetText();
    }
    EXPECT_GT(changes, 60);
}

TEST(FPSCounter, WithHalfASecondRefreshChangesAboutTwiceASecond) {
    CounterWorld w(0.5f);
    ASSERT_NE(w.counter, nullptr);
    std::vector<int> renewals;  // frames at which the shown value changed
    std::string last;
    for (int i = 0; i < 180; ++i) {  // about three seconds
        w.world.Tick(CounterWorld::Wobbly(i));
        if (i == 0) {
            EXPECT_EQ(w.text->GetText(), "0 FPS");  // nothing measured until the first renewal
        } else if (w.text->GetText() != last) {
            renewals.push_back(i);
        }
        last = w.text->GetText();
    }
    ASSERT_GE(renewals.size(), 4u);
    ASSERT_LE(renewals.size(), 6u);
    EXPECT_GE(renewals.front(), 25);
    EXPECT_LE(renewals.front(), 36);
    for (size_t k = 1; k < renewals.size(); ++k) EXPECT_GE(renewals[k] - renewals[k - 1], 25) << "renewal " << k;
}

}  // namespace perftest
