/*
 * Puts an adaptive-quality component into a small test world and checks what its decision does to
 * render scale, light shadows, renderer features, haptics and water materials. A fixture builds
 * the scene in a build-list callback, loads it and ticks one frame so that the component is
 * listening before a test raises the level-loaded event. From there a test either raises that
 * event and ticks frames, which leads to a measurement, or calls the quality setters directly and
 * skips it. Time passes through ticks, so frame counts stand for durations: 30 frames of 1/60 s
 * are half a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/LevelEvents.h"
#include "perf/PerfomanceOptimizator.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/fx/Light.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/fx/RenderPipeline.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "world/Water.h"

namespace perftest {

constexpr double kFrame = 1.0 / 60.0;

// What the services scene of a test world holds beside the optimizer.
struct Parts {
    // Designated initializers override single fields, as in {.waters = 3}, and must follow this
    // declaration order.
    bool pipeline = true;
    bool light = true;
    int waters = 0;
};

// A world with the adaptive quality, the render pipeline's settings, a light and water surfaces,
// and a hand on the game loop's level-loaded event.
class QualityWorld {
public:
    explicit QualityWorld(Parts parts = {}, std::string quality = "") : world_(Options(quality)) {
        // Switched on before the scene loads, so QualityTrace can also find lines written while
        // the scene is built.
        world_.trace().KeepInMemory(true);
        world_.scenes().SetBuildList(
            {{"services", "", [this, parts](sl::Scene& s) {
                  sl::GameObject& o = s.CreateGameObject("Quality");
                  if (parts.pipeline) {
                      asset = &o.AddComponent<sl::RenderPipelineAsset>();
                      renderer = &o.AddComponent<sl::ForwardRendererData>();
                      // Both features start on, so finding them off in ExpectLow is the decision's
                      // work.
                      renderer->rendererFeatures = {{sl::kFeatureSky, true}, {sl::kFeatureFillLights, true}};
                  }
                  optimizer = &o.AddComponent<PerfomanceOptimizator>();
                  // With parts.pipeline false, asset and renderer are still null here, which gives
                  // the optimizer empty references.
                  optimizer->renderPipelineAsset.Reset(asset);
                  optimizer->forwardRendererData.Reset(renderer);
                  // Blue for simple, cyan for animated and red for the scene's own look: a test
                  // tells from the mesh colour which material a water wears.
                  optimizer->simpleWaterMaterial.color = sl::Color(0, 0, 1, 1);
                  optimizer->animatedWaterMaterial.color = sl::Color(0, 1, 1, 1);
                  optimizer->animatedWaterMaterial.waveAmplitude = 0.2f;
                  optimizer->animatedWaterMaterial.waveSpeed = 3;
                  if (parts.light) light = &s.CreateGameObject("Sun").AddComponent<sl::Light>();
                  for (int i = 0; i < parts.waters; ++i) AddWater(s);
              }}});
        world_.scenes().LoadScene(0);
        world_.Tick(kFrame);  // Start subscribes
    }

    sl::World& world() { return world_; }
    // Raises the event by hand without loading another scene; the waters already in the services
    // scene play the level's part.
    void LevelLoaded() { LevelEvents::Of(world_).OnLevelLoaded.Invoke(1); }
    void Frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) world_.Tick(seconds);
    }
    // A water surface; one made while the world runs wakes once it is wired, as a loaded one does.
    Water* AddWater(sl::Scene& s, bool running = false) {
        sl::GameObject& o = s.CreateGameObject("Water" + std::to_string(waters.size()));
        // Keeps the new water asleep until waterMeshRend is set; on an active object it could wake
        // without a mesh to paint.
        if (running) o.SetActive(false);
        auto& mesh = o.AddComponent<sl::MeshRenderer>();
        mesh.color = sl::Color(1, 0, 0, 1);  // the scene's own look
        Water& w = o.AddComponent<Water>();
        w.waterMeshRend.Reset(&mesh);
        if (running) o.SetActive(true);
        waters.push_back(&w);
        return &w;
    }
    std::vector<std::string> QualityTrace() {
        std::vector<std::string> lines;
        for (const std::string& line : world_.trace().lines()) {
            if (line.find("\"event\":\"quality\"") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    // These point into the loaded scene, which owns the objects. asset, renderer and light stay
    // null when Parts leaves them out.
    PerfomanceOptimizator* optimizer = nullptr;
    sl::RenderPipelineAsset* asset = nullptr;
    sl::ForwardRendererData* renderer = nullptr;
    sl::Light* light = nullptr;
    std::vector<Water*> waters;

private:
    static sl::WorldOptions Options(const std::string& quality) {
        sl::WorldOptions o;
        // Without a forced quality the key is left out altogether, so the optimizer decides by
        // measuring.
        if (!quality.empty()) o.settings["quality"] = quality;
        return o;
    }
    // Declared last so that it is destroyed first, while the pointers and the waters list its
    // scene callback writes to still exist.
    sl::World world_;
};

// Needs a world with a light and a pipeline, since both pointers are used unchecked. The render
// scale is left to the callers because it takes a second to arrive, while these effects are
// expected at once.
void ExpectHigh(QualityWorld& q) {
    EXPECT_TRUE(q.optimizer->isHighQuality);
    EXPECT_EQ(q.light->shadows, sl::ShadowMode::Soft);
    EXPECT_TRUE(q.world().haptics().enabled());
    for (const sl::RendererFeature& f : q.renderer->rendererFeatures) EXPECT_TRUE(f.isActive) << f.name;
}

void ExpectLow(QualityWorld& q) {
    EXPECT_FALSE(q.optimizer->isHighQuality);
    EXPECT_EQ(q.light->shadows, sl::ShadowMode::None);
    EXPECT_FALSE(q.world().haptics().enabled());
    for (const sl::RendererFeature& f : q.renderer->rendererFeatures) EXPECT_FALSE(f.isActive) << f.name;
}

struct Threshold {
    float fps;
    bool high;
};

class QualityThreshold : public ::testing::TestWithParam<Threshold> {};

TEST_P(QualityThreshold, HighOnlyAboveTheRequiredRate) {
    QualityWorld q;
    // No level-loaded event is raised, so the given rate decides and no measurement can replace
    // it.
    q.optimizer->SetQuality(GetParam().fps);
    q.Frames(70);  // the render scale's ramp ends
    if (GetParam().high) {
        ExpectHigh(q);
        // Exact equality holds because the ramp ends on its target value, not merely close to it.
        EXPECT_EQ(q.asset->renderScale, 1.0f);
    } else {
        ExpectLow(q);
        EXPECT_EQ(q.asset->renderScale, 0.75f);
    }
}

// The limit itself counts as low: 50 fails the strict comparison and 50.1 passes.
INSTANTIATE_TEST_SUITE_P(Rates, QualityThreshold,
                         ::testing::Values(Threshold{30, false}, Threshold{50, false}, Threshold{50.1f, true},
                                           Threshold{60, true}));

TEST(PerfomanceOptimizator, MeasuresOnceAfterTheFirstLevelAndKeepsTheDecision) {
    QualityWorld q;
    q.Frames(120);
    EXPECT_FALSE(q.optimizer->isPerfomanceCheked);  // nothing before a level has loaded
    q.LevelLoaded();
    // 0.5 s of waiting and 0.25 s of samples in real time, at 60 fps.
    q.Frames(30);
    // Thirty frames just use up the 0.5 s wait; twenty more reach 0.83 s, past the 0.75 s that
    // waiting and sampling take together.
    EXPECT_FALSE(q.optimizer->isPerfomanceCheked);
    q.Frames(20);
    ASSERT_TRUE(q.optimizer->isPerfomanceCheked);
    EXPECT_EQ(q.optimizer->averageFramerate(), 60.0f);
    ExpectHigh(q);
    ASSERT_EQ(q.QualityTrace().size(), 1u);
    // The closing brace in the pattern pins fps as the last field, written with one decimal.
    EXPECT_NE(q.QualityTrace()[0].find(R"("event":"quality","high":true,"fps":60.0})"), std::string::npos)
        << q.QualityTrace()[0];

    // The device slows down and later levels load: no second measurement.
    q.Frames(300, 1.0 / 20.0);
    q.LevelLoaded();
    // Six seconds at 20 fps would be ample for a second measurement, which would turn the quality
    // low.
    q.Frames(120, 1.0 / 20.0);
    ExpectHigh(q);
    EXPECT_EQ(q.QualityTrace().size(), 1u);
}

TEST(PerfomanceOptimizator, ASlowDeviceGetsLowQualityFromItsMeasuredRate) {
    QualityWorld q;
    // The fixture's own tick lasted 1/60 s, so a run of slower frames settles the pace at 30 fps
    // before the level loads.
    q.Frames(60, 1.0 / 30.0);
    q.LevelLoaded();
    q.Frames(40, 1.0 / 30.0);
    ASSERT_TRUE(q.optimizer->isPerfomanceCheked);
    EXPECT_EQ(q.optimizer->averageFramerate(), 30.0f);
    ExpectLow(q);
}

TEST(PerfomanceOptimizator, TheRenderScaleRampsInRealTimeWhateverTheTimeScale) {
    QualityWorld q;
    // A ramp on scaled time would have covered just 0.1 s after sixty frames and still stand near
    // 0.975.
    q.world().time().SetTimeScale(0.1f);  // slow motion while the decision lands
    q.optimizer->SetLowQuality();
    std::vector<float> scales;
    for (int i = 0; i < 70; ++i) {
        // Read before the tick, so entry i holds i + 1 steps of 0.25 / 60: entry 29 has 30 steps,
        // 1 - 0.125 = 0.875, and entry 57 has 58, about 0.758.
        scales.push_back(q.asset->renderScale);
        q.Frames(1);
    }
    EXPECT_EQ(scales.front(), 1.0f - 0.25f / 60.0f);  // the first step is taken at once
    EXPECT_NEAR(scales[29], 0.875f, 0.01f);           // half a second: half the way
    EXPECT_GT(scales[57], 0.75f);
    EXPECT_EQ(scales[60], 0.75f);  // one second of real time, not ten
    for (size_t i = 1; i < scales.size(); ++i) EXPECT_LE(scales[i], scales[i - 1]);
    // A later ramp starts from where the scale is.
    q.optimizer->SetHighQuality();
    q.Frames(30);
    // The first step again comes with the call, so 31 steps lead up from 0.75 to about 0.879,
    // inside the tolerance.
    EXPECT_NEAR(q.asset->renderScale, 0.875f, 0.01f);
}

TEST(PerfomanceOptimizator, EveryWaterOfTheLevelWearsTheChosenMaterial) {
    QualityWorld q({.waters = 3});
    for (Water* w : q.waters)
        EXPECT_EQ(w->waterMeshRend->color, sl::Color(1, 0, 0, 1));  // the scene's look until decided
    q.optimizer->SetLowQuality();
    for (Water* w : q.waters) EXPECT_EQ(w->waterMeshRend->color, sl::Color(0, 0, 1, 1)) << w->gameObject().name();

    // A later level's water takes the decision when that level has loaded (or as soon as it wakes).
    q.optimizer->isPerfomanceCheked = true;
    Water* late = q.AddWater(*q.world().scenes().GetSceneAt(0), true);
    // Checked before LevelLoaded, so the colour must have come from the water's own waking.
    EXPECT_EQ(late->waterMeshRend->color, sl::Color(0, 0, 1, 1));
    q.LevelLoaded();
    for (Water* w : q.waters) EXPECT_EQ(w->waterMeshRend->color, sl::Color(0, 0, 1, 1));
}

TEST(PerfomanceOptimizator, AnimatedWaterShimmersAndSimpleWaterStaysStill) {
    QualityWorld q({.waters = 2});
    q.optimizer->SetHighQuality();
    std::vector<float> shine;
    for (int i = 0; i < 90; ++i) {  // a second and a half: more than half a wave
        q.Frames(1);
        shine.push_back(q.waters[1]->waterMeshRend->emission.b);
        // Both surfaces must share one phase on every frame, or neighbouring waters would shimmer
        // out of step.
        EXPECT_EQ(q.waters[0]->waterMeshRend->emission, q.waters[1]->waterMeshRend->emission);
    }
    // Comparing the extremes, not the first and last frames, keeps the check independent of the
    // phase at which the wave starts.
    EXPECT_GT(*std::max_element(shine.begin(), shine.end()) - *std::min_element(shine.begin(), shine.end()), 0.1f);
    EXPECT_EQ(q.waters[0]->waterMeshRend->color, sl::Color(0, 1, 1, 1));

    q.optimizer->SetLowQuality();
    const sl::Color still = q.waters[0]->waterMeshRend->emission;
    q.Frames(30);
    EXPECT_EQ(q.waters[0]->waterMeshRend->emission, still);
}

TEST(PerfomanceOptimizator, ALevelWithoutLightWaterOrPipelineIsAccepted) {
    // Created before the world so that it also captures what is logged during construction and
    // scene loading.
    sl::LogCapture log;
    QualityWorld q({.pipeline = false, .light = false, .waters = 0});
    q.LevelLoaded();
    q.Frames(60);
    ASSERT_TRUE(q.optimizer->isPerfomanceCheked);
    q.optimizer->SetLowQuality();
    q.LevelLoaded();
    // Long enough for a full ramp, so its steps also run without a pipeline asset to write to.
    q.Frames(70);
    EXPECT_FALSE(q.world().haptics().enabled());
    for (const auto& e : log.entries()) EXPECT_NE(e.level, sl::LogLevel::Error) << e.text;
}

TEST(PerfomanceOptimizator, TheLaunchSettingForcesTheDecisionWithoutMeasuring) {
    for (const char* forced : {"low", "high"}) {
        QualityWorld q({}, forced);
        q.Frames(10, 1.0 / 100.0);  // fast frames: a measurement would say high
        q.LevelLoaded();
        // No frame has passed since the level loaded, so the flag can't come from a measurement.
        // This is what proves the "high" case, where measuring would give the same answer.
        EXPECT_TRUE(q.optimizer->isPerfomanceCheked) << forced;
        q.Frames(70);
        if (std::string(forced) == "low") {
            ExpectLow(q);
        } else {
            ExpectHigh(q);
        }
        // A forced decision is traced once too, like a measured one.
        ASSERT_EQ(q.QualityTrace().size(), 1u);
        EXPECT_NE(
            q.QualityTrace()[0].find(std::string("\"high\":") + (std::string(forced) == "high" ? "true" : "false")),
            std::string::npos);
    }
}

}  // namespace perftest
