#pragma once
#include "platform/object/Component.h"

// Tilts a world-space label towards the camera without turning it about the vertical axis.
class UILookAtHandler : public sl::Component {
public:
    sl::Ref<sl::Transform> target;

    void Fields(sl::FieldSet& f) override;
    void Start() override;
    void LateUpdate() override;
};
