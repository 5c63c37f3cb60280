#pragma once
#include "core/SceneSingleton.h"
#include "perf/WaterMaterial.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace sl {
class MeshRenderer;
}

// A water surface of the level. It wears the water material the adaptive quality chose (its
// colour and shine; the animated one shimmers), and keeps its scene's look until one is chosen.
class Water : public SceneSingleton<Water> {
public:
    sl::Ref<sl::MeshRenderer> waterMeshRend;
    void SetWaterMaterial(const sl::Color& color, const sl::Color& emission);
    void SetWaterMaterial(const WaterMaterial& material);
    const WaterMaterial* material() const { return hasMaterial_ ? &material_ : nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(sl::FieldSet& f) override;

private:
    WaterMaterial material_;
    bool hasMaterial_ = false;
};
