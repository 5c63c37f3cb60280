#pragma once
#include "platform/object/Component.h"

// Shared shake settings: one object in the scene (or a prefab) holds each kind of shake, and the
// level objects reference it.
class CameraShakePreset : public sl::Component {
public:
    float intensity = 1.0f;  // noise amplitude while shaking
    float time = 0.2f;       // seconds of game time
    bool fade = false;       // fade the amplitude out linearly over time instead of holding it

    void Fields(sl::FieldSet& f) override;
};
