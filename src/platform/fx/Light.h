#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

enum class ShadowMode { None = 0, Hard = 1, Soft = 2 };

// A directional light shining along its transform's forward.
class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    ShadowMode shadows = ShadowMode::Soft;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;
};

}  // namespace sl
