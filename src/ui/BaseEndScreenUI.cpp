#include "ui/BaseEndScreenUI.h"

#include "platform/data/FieldSet.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace Ondrel::UI {

void BaseEndScreenUI::Fields(sl::FieldSet& f) {
    BaseUIBehaviour::Fields(f);
    f.Field("fadeTime", fadeTime);
}

void BaseEndScreenUI::Awake() { canvasGroup.Reset(GetComponent<sl::CanvasGroup>()); }

void BaseEndScreenUI::Init() {
    if (hideOnInit) Hide();
    if (canvasGroup) {
        sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*canvasGroup));
        canvasGroup->alpha = 0.0f;
        // Content a scene leaves active stays transparent; it must not take the touches meant
        // for what lies below until the screen is shown.
        canvasGroup->blocksRaycasts = false;
    }
    // The fade-out Hide started is gone with the tweens, and with it the switch-off at its end.
    if (hideOnInit && content) content->SetActive(false);
    visible_ = false;
}

void BaseEndScreenUI::Show() {
    if (content) content->SetActive(true);
    visible_ = true;
    TraceScreen(true);
    if (!canvasGroup) return;
    canvasGroup->blocksRaycasts = true;
    // A fade-out still running would switch the content off under the new showing.
    sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*canvasGroup));
    sl::Tween::Fade(*canvasGroup, 1.0f, fadeTime);
}

void BaseEndScreenUI::Hide() {
    visible_ = false;
    TraceScreen(false);
    if (!canvasGroup) {
        if (content) content->SetActive(false);
        return;
    }
    sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*canvasGroup));
    canvasGroup->blocksRaycasts = false;  // a screen on its way out takes no more touches
    sl::Ref<sl::GameObject> shown = content;
    sl::Tween::Fade(*canvasGroup, 0.0f, fadeTime).OnComplete([shown] {
        if (shown) shown->SetActive(false);
    });
}

}  // namespace Ondrel::UI
