/*
 * Keeps a water surface in step with the material chosen by the quality system. While enabled it
 * listens for changes, stores each material it receives and writes its colours to the renderer;
 * Update then animates the emission from that stored copy.
 */
#include "world/Water.h"

#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(Water);

// This form only writes to the renderer and leaves the stored material as it was.
void Water::SetWaterMaterial(const sl::Color& color, const sl::Color& emission) {
    if (sl::MeshRenderer* r = waterMeshRend.Get()) {
        r->SetColor("_Color", color);
        r->SetColor("_EmissionColor", emission);
    }
}

void Water::SetWaterMaterial(const WaterMaterial& material) {
    material_ = material;
    hasMaterial_ = true;
    SetWaterMaterial(material.color, material.emission);
}

void Water::OnEnable() {
    WaterQuality& quality = WaterQuality::Of(world());
    quality.OnWaterMaterial.Unsubscribe(this,
                                        static_cast<void (Water::*)(const WaterMaterial&)>(&Water::SetWaterMaterial));
    quality.OnWaterMaterial.Subscribe(this,
                                      static_cast<void (Water::*)(const WaterMaterial&)>(&Water::SetWaterMaterial));
    // A material chosen before this surface was enabled sent its event too early to be heard, so
    // the current one is fetched here.
    if (const WaterMaterial* current = quality.current()) SetWaterMaterial(*current);
}

void Water::OnDisable() {
    if (WaterQuality* quality = world().FindSystem<WaterQuality>()) {
        quality->OnWaterMaterial.Unsubscribe(
            this, static_cast<void (Water::*)(const WaterMaterial&)>(&Water::SetWaterMaterial));
    }
}

void Water::Update() {
    if (!hasMaterial_ || !material_.animated()) return;
    sl::MeshRenderer* r = waterMeshRend.Get();
    if (!r) return;
    // The shine swells and ebbs; the colour stays.
    const float wave = 0.5f + 0.5f * std::sin(time().time() * material_.waveSpeed);
    // Starting from the stored emission keeps the shine from building up frame by frame. The wave
    // runs from 0 to 1, so red 0.5 with amplitude 0.2 moves between 0.5 and 0.7.
    sl::Color shine = material_.emission;
    shine.r += material_.waveAmplitude * wave;
    shine.g += material_.waveAmplitude * wave;
    shine.b += material_.waveAmplitude * wave;
    r->SetColor("_EmissionColor", shine);
}

void Water::Fields(sl::FieldSet& f) { f.Field("waterMeshRend", waterMeshRend); }
