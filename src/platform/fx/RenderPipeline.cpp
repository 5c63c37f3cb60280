/*
 * Tracks which settings components are in force in a world and answers questions about render
 * scale and optional passes from them. Components put themselves forward when enabled and withdraw
 * when disabled, and the readers fall back to defaults when none is set.
 */
#include "platform/fx/RenderPipeline.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(RenderPipelineAsset);
SL_REGISTER_COMPONENT(ForwardRendererData);

void RendererFeature::Fields(FieldSet& f) {
    f.Field("name", name);
    f.Field("isActive", isActive);
}

void RenderPipelineAsset::Fields(FieldSet& f) { f.Field("renderScale", renderScale); }
void RenderPipelineAsset::OnEnable() { RenderPipeline::Of(world()).asset_.Reset(this); }
void RenderPipelineAsset::OnDisable() {
    RenderPipeline& p = RenderPipeline::Of(world());
    // A component enabled later may have taken the place, and disabling the older one must not
    // remove it. Withdrawing does not bring back an earlier one that is still enabled.
    if (p.asset_.Get() == this) p.asset_.Reset();
}

void ForwardRendererData::Fields(FieldSet& f) { f.Field("rendererFeatures", rendererFeatures); }
void ForwardRendererData::OnEnable() { RenderPipeline::Of(world()).renderer_.Reset(this); }
void ForwardRendererData::OnDisable() {
    RenderPipeline& p = RenderPipeline::Of(world());
    if (p.renderer_.Get() == this) p.renderer_.Reset();
}

float RenderPipeline::renderScale() const {
    const RenderPipelineAsset* a = asset_.Get();
    return a ? a->renderScale : 1.0f;
}

bool RenderPipeline::FeatureActive(std::string_view name) const {
    const ForwardRendererData* r = renderer_.Get();
    if (!r) return true;
    for (const RendererFeature& f : r->rendererFeatures) {
        // The first entry with the name decides, so a later duplicate has no effect.
        if (f.name == name) return f.isActive;
    }
    return true;
}

RenderPipeline& RenderPipeline::Of(World& world) { return world.System<RenderPipeline>(); }

}  // namespace sl
