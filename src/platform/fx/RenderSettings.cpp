/*
 * Stores one RenderSettingsData per world in a system that runs in no phase and exists to hold
 * that data. When a RenderSettings component wakes, its look replaces the stored one, while the
 * three quality values are merged with those already in force.
 */
#include "platform/fx/RenderSettings.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(RenderSettings);

namespace {
class RenderSettingsSystem : public WorldSystem {
public:
    explicit RenderSettingsSystem(World& w) : WorldSystem(w) {}
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}
    RenderSettingsData data;
};
}  // namespace

void RenderSettingsData::Fields(FieldSet& f) {
    f.Field("ambient", ambient);
    f.Field("skyColor", skyColor);
    f.Field("fog", fog);
    f.Field("fogColor", fogColor);
    f.Field("fogStart", fogStart);
    f.Field("fogEnd", fogEnd);
    f.Field("renderScale", renderScale);
    f.Field("shadows", shadows);
    f.Field("extraPasses", extraPasses);
}

void RenderSettings::Awake() {
    // Keep the quality switches a running game already lowered; take the look from the scene.
    RenderSettingsData& cur = Current(world());
    // Read before the assignment below overwrites them.
    const float scale = cur.renderScale;
    const bool shadows = cur.shadows;
    const bool passes = cur.extraPasses;
    cur = settings;
    // The merge can lower quality but not raise it: 0.7 in force and 1.0 in the scene gives 0.7.
    cur.renderScale = std::min(scale, settings.renderScale);
    cur.shadows = shadows && settings.shadows;
    cur.extraPasses = passes && settings.extraPasses;
}

RenderSettingsData& RenderSettings::Current(World& world) { return world.System<RenderSettingsSystem>().data; }

}  // namespace sl
