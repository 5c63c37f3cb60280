#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

// Scene look and render pipeline settings; a level scene can carry one to set them.
struct RenderSettingsData {
    Color ambient = Color(0.45f, 0.5f, 0.6f, 1);
    Color skyColor = Color(0.55f, 0.75f, 0.95f, 1);
    bool fog = true;
    Color fogColor = Color(0.7f, 0.82f, 0.95f, 1);
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    float renderScale = 1.0f;  // fraction of the window's resolution the scene is drawn at
    bool shadows = true;       // the pipeline's shadow switch (quality)
    bool extraPasses = true;   // post effects such as outlines
    void Fields(FieldSet& f);
};

// Holds the world's current render settings (one per world).
class RenderSettings : public Component {
public:
    RenderSettingsData settings;
    void Awake() override;
    void Fields(FieldSet& f) override { settings.Fields(f); }
    // The settings in force: the most recently woken RenderSettings, or defaults.
    static RenderSettingsData& Current(World& world);
};

}  // namespace sl
