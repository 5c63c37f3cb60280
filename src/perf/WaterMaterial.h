#pragma once
#include "core/Event.h"
#include "platform/loop/World.h"
#include "platform/loop/WorldSystem.h"
#include "platform/object/Math.h"

namespace sl {
class FieldSet;
}

// A look of the level's water: its colour and shine, and a shimmer of the shine (the animated
// water; none for the simple one).
struct WaterMaterial {
    sl::Color color = sl::Color(0.18f, 0.42f, 0.7f, 1);
    sl::Color emission = sl::Color(0.02f, 0.06f, 0.12f, 1);
    float waveAmplitude = 0;  // added to the shine at the crest of the shimmer
    float waveSpeed = 0;      // radians of the shimmer per second of game time
    bool animated() const { return waveAmplitude > 0 && waveSpeed > 0; }
    void Fields(sl::FieldSet& f);
};

// The water material in force. The adaptive quality sets it; every water surface of the level
// listens, and a surface that wakes later takes the current one.
class WaterQuality : public sl::WorldSystem {
public:
    explicit WaterQuality(sl::World& w) : WorldSystem(w) {}
    bool RunsIn(sl::FramePhase) const override { return false; }
    void Run(sl::FramePhase, float) override {}

    void SetMaterial(const WaterMaterial& material) {
        material_ = material;
        chosen_ = true;
        OnWaterMaterial.Invoke(material_);
    }
    // None until the quality is decided: the water keeps the look its scene gave it.
    const WaterMaterial* current() const { return chosen_ ? &material_ : nullptr; }

    Event<const WaterMaterial&> OnWaterMaterial;

    static WaterQuality& Of(sl::World& world) { return world.System<WaterQuality>(); }

private:
    WaterMaterial material_;
    bool chosen_ = false;
};
