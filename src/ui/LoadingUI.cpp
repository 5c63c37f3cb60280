#include "ui/LoadingUI.h"

#include "core/flow/GameC.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

SL_REGISTER_COMPONENT(LoadingUI);

void LoadingUI::Fields(sl::FieldSet& f) {
    f.Field("loadingScreen", loadingScreen);
    f.Field("fadeDuration", fadeDuration);
    f.Field("showTime", showTime);
}

void LoadingUI::Awake() { Show(); }

void LoadingUI::Show() {
    if (!loadingScreen) return;
    sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*loadingScreen));
    loadingScreen->gameObject().SetActive(true);
}

void LoadingUI::Start() {
    if (GameC* game = GameC::Instance()) {
        game->OnFirstLevelLoaded.Subscribe(this, &LoadingUI::GameC_OnFirstLevelLoaded);
        subscribed_ = true;
    }
}

void LoadingUI::OnDestroy() {
    if (!subscribed_) return;
    if (GameC* game = GameC::InstanceOrNull()) game->OnFirstLevelLoaded.Unsubscribe(this, &LoadingUI::GameC_OnFirstLevelLoaded);
}

void LoadingUI::GameC_OnFirstLevelLoaded() { StartRoutine(HideWhenShownLongEnough()); }

sl::Routine LoadingUI::HideWhenShownLongEnough() {
    while (time().time() <= showTime) co_await sl::NextFrame();
    Hide();
}

void LoadingUI::Hide() {
    if (!loadingScreen) return;
    world().trace().Write("screen", {{"name", "LoadingUI"}, {"shown", false}});
    sl::Ref<sl::CanvasGroup> group = loadingScreen;
    sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*loadingScreen));
    sl::Tween::Fade(*loadingScreen, 0.0f, fadeDuration).OnComplete([group] {
        if (group) group->gameObject().SetActive(false);
    });
}
