#pragma once
#include "core/SceneSingleton.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace sl {
class MeshRenderer;
}

// The level's water surface; the adaptive quality swaps its look (its colour and shine stand for
// the animated and the simple water material).
class Water : public SceneSingleton<Water> {
public:
    sl::Ref<sl::MeshRenderer> waterMeshRend;
    void SetWaterMaterial(const sl::Color& color, const sl::Color& emission);
    void Fields(sl::FieldSet& f) override;
};
