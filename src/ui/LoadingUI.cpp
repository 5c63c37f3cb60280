/*
 * Covers the screen during start-up and fades the cover out when the game can be seen. Awake shows
 * the cover, and Start subscribes to the first level's load event. Update moves the optional bar
 * meanwhile. When the event comes, it sets levelLoaded_ and starts a routine that waits for
 * showTime and then calls Hide.
 */
#include "ui/LoadingUI.h"

#include <algorithm>

#include "core/GameFlow.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/ProgressBar.h"

SL_REGISTER_COMPONENT(LoadingUI);

void LoadingUI::Fields(sl::FieldSet& f) {
    f.Field("loadingScreen", loadingScreen);
    f.Field("fadeDuration", fadeDuration);
    f.Field("showTime", showTime);
    f.Field("progressBar", progressBar);
}

void LoadingUI::Awake() { Show(); }

void LoadingUI::Show() {
    if (!loadingScreen) return;
    // A fade still running from Hide would deactivate the cover when it completes, so it is ended
    // first.
    sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*loadingScreen));
    loadingScreen->gameObject().SetActive(true);
}

void LoadingUI::Start() {
    if (GameFlow* game = GameFlow::Hub()) {
        game->OnFirstLevelLoaded.Subscribe(this, &LoadingUI::GameC_OnFirstLevelLoaded);
        subscribed_ = true;
    }
}

void LoadingUI::OnDestroy() {
    if (!subscribed_) return;
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnFirstLevelLoaded.Unsubscribe(this, &LoadingUI::GameC_OnFirstLevelLoaded);
}

void LoadingUI::GameC_OnFirstLevelLoaded() {
    levelLoaded_ = true;
    StartRoutine(HideWhenShownLongEnough());
}

void LoadingUI::Update() {
    if (!progressBar || !loadingScreen || !loadingScreen->gameObject().activeSelf()) return;
    // The last tenth waits for the level, so a full bar means the game is about to show.
    const float byTime = showTime > 0 ? std::min(time().time() / showTime, 1.0f) : 1.0f;
    // With showTime 2, the bar gets 0.5 after one second; after two it is held at 0.9 until
    // levelLoaded_ is set, then gets 1.
    const float progress = levelLoaded_ ? byTime : std::min(byTime, 0.9f);
    // Steps below 0.01 are skipped so the bar's tween is not restarted every frame, but the final
    // 1 is let through however small the step. The initial -1 lets the first value pass.
    if (progress == shownProgress_ || (progress < 1.0f && progress - shownProgress_ < 0.01f)) return;
    shownProgress_ = progress;
    progressBar->SetProgress(progress);
}

sl::Routine LoadingUI::HideWhenShownLongEnough() {
    while (time().time() <= showTime) co_await sl::NextFrame();
    Hide();
}

void LoadingUI::Hide() {
    if (!loadingScreen) return;
    world().trace().Write("screen", {{"name", "LoadingUI"}, {"shown", false}});
    // The completion runs after the fade, when the cover may be gone, so it tests a Ref.
    sl::Ref<sl::CanvasGroup> group = loadingScreen;
    sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*loadingScreen));
    sl::Tween::Fade(*loadingScreen, 0.0f, fadeDuration).OnComplete([group] {
        if (group) group->gameObject().SetActive(false);
    });
}
