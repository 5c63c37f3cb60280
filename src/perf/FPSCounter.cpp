/*
 * Shows a smoothed frame rate on a text label, rewriting the label each frame but renewing the
 * number only when a countdown has run out.
 */
#include "perf/FPSCounter.h"

#include <string>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Text.h"

SL_REGISTER_COMPONENT(FPSCounter);

void FPSCounter::Fields(sl::FieldSet& f) {
    f.Field("timer", timer);
    f.Field("refresh", refresh);
}

void FPSCounter::Awake() { fpsText.Reset(gameObject().GetComponent<sl::Text>()); }

void FPSCounter::Update() {
    const double smooth = time().smoothDeltaTimeAsDouble();
    // With refresh 0.5 and frames of 0.25 s the timer goes 0.5, 0.25, 0, and the third frame
    // renews the number.
    if (timer > 0) {
        timer -= static_cast<float>(smooth);
    } else {
        timer = refresh;
    }
    if (timer <= 0) averageFramerate_ = static_cast<float>(time().SmoothedFrameRate());
    if (sl::Text* text = fpsText.Get()) {
        std::string shown = DisplayFormat;
        shown.replace(shown.find("{0}"), 3, std::to_string(static_cast<int>(averageFramerate_)));
        text->SetText(std::move(shown));
    }
}
