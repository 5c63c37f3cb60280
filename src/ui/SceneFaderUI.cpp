/*
 * Drives the alpha of the image on its own object from two GameFlow events. A starting load sets
 * the cover opaque in one step, and a loaded level tweens it to clear over fadeTime. Start covers
 * the screen before either event has come.
 */
#include "ui/SceneFaderUI.h"

#include "core/GameFlow.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(SceneFaderUI);

void SceneFaderUI::Fields(sl::FieldSet& f) { f.Field("fadeTime", fadeTime); }

void SceneFaderUI::Awake() { fadeImage.Reset(GetComponent<sl::Image>()); }

void SceneFaderUI::Start() {
    FadeSilent();
    if (GameFlow* game = GameFlow::Hub()) {
        game->OnLevelStartLoading.Subscribe(this, &SceneFaderUI::OnLevelStartLoading);
        game->OnLevelLoaded.Subscribe(this, &SceneFaderUI::OnLevelLoaded);
        subscribed_ = true;
    }
}

void SceneFaderUI::OnDestroy() {
    // Set only once Start has found GameFlow, so there is nothing to undo otherwise.
    if (!subscribed_) return;
    if (GameFlow* game = GameFlow::HubOrNull()) {
        game->OnLevelStartLoading.Unsubscribe(this, &SceneFaderUI::OnLevelStartLoading);
        game->OnLevelLoaded.Unsubscribe(this, &SceneFaderUI::OnLevelLoaded);
    }
}

void SceneFaderUI::FadeSilent() {
    if (!fadeImage) return;
    // A fade-out still running would go on lowering the alpha after the line below sets it to 1.
    sl::Tween::KillTweensOf(static_cast<sl::Component&>(*fadeImage));
    fadeImage->SetAlpha(1.0f);
}

void SceneFaderUI::FadeOut() {
    if (!fadeImage) return;
    sl::Tween::KillTweensOf(static_cast<sl::Component&>(*fadeImage));
    sl::Tween::Fade(*fadeImage, 0.0f, fadeTime);
}

void SceneFaderUI::OnLevelStartLoading(int) { FadeSilent(); }

void SceneFaderUI::OnLevelLoaded(int) { FadeOut(); }

}  // namespace Ondrel::UI
