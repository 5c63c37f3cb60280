#pragma once
#include "ui/BaseUIBehaviour.h"

namespace sl {
class CanvasGroup;
}

namespace Ondrel::UI {

// An end screen that fades in and out through the canvas group on its own object.
class BaseEndScreenUI : public BaseUIBehaviour {
public:
    float fadeTime = 0.5f;
    sl::Ref<sl::CanvasGroup> canvasGroup;

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

    // Starts fully transparent whatever hideOnInit says.
    void Init() override;
    void Show() override;
    // The content stays active while it fades; it goes inactive when the fade is over.
    void Hide() override;
};

}  // namespace Ondrel::UI
