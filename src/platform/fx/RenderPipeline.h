#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {

// Names of the renderer's optional passes, as listed in ForwardRendererData.
inline constexpr const char* kFeatureSky = "Sky";                            // gradient sky; off: a flat clear
inline constexpr const char* kFeatureFillLights = "FillLights";              // the unshadowed extra lights
inline constexpr const char* kFeatureHighlightRollOff = "HighlightRollOff";  // soft clip of bright colours

// One optional pass of the renderer and its switch.
struct RendererFeature {
    std::string name;
    bool isActive = true;
    void Fields(FieldSet& f);
};

// The render pipeline's settings: the fraction of the screen's resolution the 3D scene is drawn at.
class RenderPipelineAsset : public Component {
public:
    float renderScale = 1.0f;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;
};

// The renderer's settings: its list of optional passes, each with an active flag.
class ForwardRendererData : public Component {
public:
    std::vector<RendererFeature> rendererFeatures;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;
};

// What the front ends read every frame: the pipeline and renderer settings in force (the last
// enabled of each), or full quality where a world has none.
class RenderPipeline : public WorldSystem {
public:
    explicit RenderPipeline(World& w) : WorldSystem(w) {}
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    float renderScale() const;
    // A pass the renderer data does not list is on.
    bool FeatureActive(std::string_view name) const;

    static RenderPipeline& Of(World& world);

private:
    friend class RenderPipelineAsset;
    friend class ForwardRendererData;
    Ref<RenderPipelineAsset> asset_;
    Ref<ForwardRendererData> renderer_;
};

}  // namespace sl
