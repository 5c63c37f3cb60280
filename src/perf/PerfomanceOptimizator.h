#pragma once
#include <string>

#include "core/SceneSingleton.h"
#include "perf/WaterMaterial.h"
#include "platform/routine/Routine.h"

namespace sl {
class Light;
class RenderPipelineAsset;
class ForwardRendererData;
}  // namespace sl

// Adaptive quality: measures the frame rate once, shortly after the first level has loaded, and
// keeps high or low quality for the rest of the run.
class PerfomanceOptimizator : public SceneSingleton<PerfomanceOptimizator> {
public:
    sl::Ref<sl::RenderPipelineAsset> renderPipelineAsset;
    sl::Ref<sl::ForwardRendererData> forwardRendererData;
    // Empty: the main light of each level (the brightest one), since every level brings its own.
    sl::Ref<sl::Light> directionalLight;
    WaterMaterial simpleWaterMaterial;
    WaterMaterial animatedWaterMaterial;
    float delayBetweenCalculations = 0.5f;  // seconds of real time before measuring
    float calculateTime = 0.25f;            // seconds of real time measured
    float requiredFPSHighQuality = 50;
    bool isPerfomanceCheked = false;
    bool isHighQuality = false;

    static constexpr float LowRenderScale = 0.75f;
    static constexpr float RenderScaleDuration = 1.0f;  // seconds of real time

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void OnLevelLoaded(int level);
    void SetQuality(float averageFramerate);
    void SetHighQuality();
    void SetLowQuality();
    void SetAnimatedWater();
    void SetSimpleWater();
    void SetRenderSacle(float value);
    void SetRenderFeatures(bool value);
    void EnableShadows();
    void DisableShadows();

    // The last measured average (0 before the measurement, or when the decision was forced).
    float averageFramerate() const { return averageFramerate_; }

private:
    sl::Routine PerformanceCheck();
    sl::Routine AverageFramerate();
    sl::Routine RenderScale(float from, float to);
    sl::Light* MainLight() const;
    // "high" or "low" from the launch settings forces the decision; anything else measures.
    std::string ForcedQuality() const;
    void Decided(bool high, float fps);

    bool checkStarted_ = false;
    float averageFramerate_ = 0;
    sl::RoutineHandle renderScaleRoutine_;
};
