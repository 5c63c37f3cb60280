/*
 * Picks high or low graphics quality from a short frame-rate measurement, or from a launch setting
 * that replaces it. The first level load starts the check; its average goes through SetQuality to
 * Decided, which applies one of the two sets of shadows, water, render scale and renderer
 * features. checkStarted_ keeps a second check from starting, and isPerfomanceCheked marks the
 * decision as made. Later level loads then only reapply water and shadows, because the render
 * scale and the features live in shared assets and not in the level.
 */
#include "perf/PerfomanceOptimizator.h"

#include <algorithm>
#include <vector>

#include "core/LevelEvents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/fx/Light.h"
#include "platform/fx/RenderPipeline.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(PerfomanceOptimizator);

void PerfomanceOptimizator::Fields(sl::FieldSet& f) {
    f.Field("renderPipelineAsset", renderPipelineAsset);
    f.Field("forwardRendererData", forwardRendererData);
    f.Field("directionalLight", directionalLight);
    f.Field("simpleWaterMaterial", simpleWaterMaterial);
    f.Field("animatedWaterMaterial", animatedWaterMaterial);
    f.Field("delayBetweenCalculations", delayBetweenCalculations);
    f.Field("calculateTime", calculateTime);
    f.Field("requiredFPSHighQuality", requiredFPSHighQuality);
    f.Field("isPerfomanceCheked", isPerfomanceCheked);
    f.Field("isHighQuality", isHighQuality);
}

void PerfomanceOptimizator::Start() {
    LevelEvents::Of(world()).OnLevelLoaded.Subscribe(this, &PerfomanceOptimizator::OnLevelLoaded);
}

void PerfomanceOptimizator::OnDestroy() {
    // FindSystem can come back empty, so the event is only touched if its system is still there.
    if (LevelEvents* events = world().FindSystem<LevelEvents>())
        events->OnLevelLoaded.Unsubscribe(this, &PerfomanceOptimizator::OnLevelLoaded);
}

std::string PerfomanceOptimizator::ForcedQuality() const {
    const auto& settings = world().options().settings;
    const auto it = settings.find("quality");
    return it == settings.end() ? std::string() : it->second;
}

void PerfomanceOptimizator::OnLevelLoaded(int) {
    // Both flags are also fields, so scene data that sets isPerfomanceCheked skips the measurement
    // and applies isHighQuality as given.
    if (isPerfomanceCheked) {
        // A new level brings its own water and its own light.
        if (isHighQuality) {
            SetAnimatedWater();
            EnableShadows();
        } else {
            SetSimpleWater();
            DisableShadows();
        }
        return;
    }
    if (checkStarted_) return;  // a level loaded while measuring is measured by the running check
    // Set before the check starts, since the routine spans many frames and another level may load
    // meanwhile.
    checkStarted_ = true;
    const std::string forced = ForcedQuality();
    // The match is exact: "High" or an empty value falls through to the measurement.
    if (forced == "high" || forced == "low") {
        averageFramerate_ = 0;
        Decided(forced == "high", 0);
        isPerfomanceCheked = true;
        return;
    }
    StartRoutine(PerformanceCheck());
}

sl::Routine PerfomanceOptimizator::PerformanceCheck() {
    // The delay keeps the frames right after the load out of the average. Real time is used here
    // and in the sampling, so a paused or slowed game does not stretch the check.
    co_await sl::WaitForSecondsRealtime(delayBetweenCalculations);
    co_await AverageFramerate();
    isPerfomanceCheked = true;
}

sl::Routine PerfomanceOptimizator::AverageFramerate() {
    std::vector<int> samples;
    float remaining = calculateTime;
    // Takes one sample a frame until the time is used up: 0.25 s with frames of 0.1 s leaves 0.15,
    // 0.05 and -0.05, which makes three samples. A calculateTime of 0 takes none, and the average
    // is then 0.
    while (remaining > 0) {
        remaining -= time().unscaledDeltaTime();
        samples.push_back(time().SmoothedFrameRate());
        co_await sl::NextFrame();
    }
    double sum = 0;
    for (int s : samples) sum += s;
    const float average = samples.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(samples.size()));
    sl::Log::Info("PerfomanceOptimizator - AverageFPS: {}", average);
    averageFramerate_ = average;
    SetQuality(average);
}

void PerfomanceOptimizator::SetQuality(float averageFramerate) {
    // The comparison is strict: with the default of 50, an average of exactly 50 gives low
    // quality.
    Decided(averageFramerate > requiredFPSHighQuality, averageFramerate);
}

void PerfomanceOptimizator::Decided(bool high, float fps) {
    if (high) {
        SetHighQuality();
    } else {
        SetLowQuality();
    }
    // Measured and forced decisions both end here, so either leaves one trace entry; a forced one
    // carries an fps of 0.
    world().trace().Write("quality", {{"high", high}, {"fps", fps}});
}

void PerfomanceOptimizator::SetHighQuality() {
    EnableShadows();
    SetAnimatedWater();
    SetRenderSacle(1.0f);
    SetRenderFeatures(true);
    isHighQuality = true;
    sl::Log::Info("PerfomanceOptimizator - SetHighQuality");
}

void PerfomanceOptimizator::SetLowQuality() {
    DisableShadows();
    SetSimpleWater();
    SetRenderSacle(LowRenderScale);
    SetRenderFeatures(false);
    // The same switch as the settings screen's vibration toggle, which turns it back on.
    world().haptics().SetEnabled(false);
    sl::Log::Info("PerfomanceOptimizator - SetLowQuality");
}

sl::Light* PerfomanceOptimizator::MainLight() const {
    if (sl::Light* light = directionalLight.Get()) return light;
    sl::Light* main = nullptr;
    // Searched afresh at each call, so a new level's light is found without any reset. Inactive
    // lights are passed over, the first of equally bright ones wins, and with no light the result
    // is null and the shadow setters do nothing.
    for (sl::Light* l : world().System<sl::Renderables>().lights) {
        if (l->isActiveAndEnabled() && (!main || l->intensity > main->intensity)) main = l;
    }
    return main;
}

void PerfomanceOptimizator::EnableShadows() {
    if (sl::Light* light = MainLight()) light->shadows = sl::ShadowMode::Soft;
}

void PerfomanceOptimizator::DisableShadows() {
    if (sl::Light* light = MainLight()) light->shadows = sl::ShadowMode::None;
}

// WaterQuality keeps the material as well as announcing it, so surfaces that wake later can still
// read it.
void PerfomanceOptimizator::SetAnimatedWater() { WaterQuality::Of(world()).SetMaterial(animatedWaterMaterial); }
void PerfomanceOptimizator::SetSimpleWater() { WaterQuality::Of(world()).SetMaterial(simpleWaterMaterial); }

void PerfomanceOptimizator::SetRenderSacle(float value) {
    sl::RenderPipelineAsset* asset = renderPipelineAsset.Get();
    if (!asset) return;
    // Two ramps at once would both write the scale each frame. The new one starts from wherever
    // the stopped one had got to, so the scale does not jump.
    if (renderScaleRoutine_.IsRunning()) StopRoutine(renderScaleRoutine_);
    renderScaleRoutine_ = StartRoutine(RenderScale(asset->renderScale, value));
}

sl::Routine PerfomanceOptimizator::RenderScale(float from, float to) {
    float fraction = 0;
    while (fraction < 1) {
        fraction += time().unscaledDeltaTime() / RenderScaleDuration;
        // A straight ramp: going from 1.0 to 0.75, the scale is 0.9 after 0.4 s. Capping the
        // fraction at 1 keeps a long last frame from overshooting the target.
        if (sl::RenderPipelineAsset* asset = renderPipelineAsset.Get())
            asset->renderScale = from + (to - from) * std::min(fraction, 1.0f);
        co_await sl::NextFrame();
    }
}

void PerfomanceOptimizator::SetRenderFeatures(bool value) {
    sl::ForwardRendererData* data = forwardRendererData.Get();
    if (!data) return;
    for (sl::RendererFeature& f : data->rendererFeatures) f.isActive = value;
}
