#pragma once
#include <string>

#include "platform/object/Component.h"

namespace sl {
class Text;
}

// The developers' frame-rate readout: a label on its own object showing the smoothed frame rate.
class FPSCounter : public sl::Component {
public:
    static constexpr const char* DisplayFormat = "{0} FPS";

    float timer = 0;    // seconds until the shown value is next renewed
    float refresh = 0;  // seconds between renewals; 0: every frame
    sl::Ref<sl::Text> fpsText;

    float AverageFramerate() const { return averageFramerate_; }

    void Awake() override;
    void Update() override;
    void Fields(sl::FieldSet& f) override;

private:
    float averageFramerate_ = 0;
};
