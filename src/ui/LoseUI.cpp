/*
 * Runs the lost-level screen, from which the player restarts the level or skips it after a
 * rewarded advert. Init binds the buttons, and Show opens the screen with the restart button held
 * back for delayToRestartButton seconds. Both ways out call Hide before they ask GameFlow for a
 * level. Show and Hide also raise OnActivateEvent, through which MenuUI switches the HUD off and
 * on.
 */
#include "ui/LoseUI.h"

#include "core/GameFlow.h"
#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "services/AdController.h"
#include "services/AnalyticsHelper.h"
#include "ui/ScreenLinks.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(LoseUI);

void LoseUI::Fields(sl::FieldSet& f) {
    BaseEndScreenUI::Fields(f);
    f.Field("restartButton", restartButton);
    f.Field("rvButton", rvButton);
    f.Field("noAdsVfx", noAdsVfx);
    f.Field("delayToRestartButton", delayToRestartButton);
}

void LoseUI::Init() {
    BaseEndScreenUI::Init();
    // Without this, a second Init would bind each button twice and one press would act twice.
    Unbind();
    if (restartButton) restartButton->onClick.Subscribe(this, &LoseUI::OnRestartButtonClicked);
    if (rvButton) rvButton->onClick.Subscribe(this, &LoseUI::OnRvButtonClicked);
}

void LoseUI::Unbind() {
    if (restartButton) restartButton->onClick.Unsubscribe(this, &LoseUI::OnRestartButtonClicked);
    if (rvButton) rvButton->onClick.Unsubscribe(this, &LoseUI::OnRvButtonClicked);
}

void LoseUI::OnDestroy() { Unbind(); }

void LoseUI::Show() {
    BaseEndScreenUI::Show();
    SetButtonInteractable(restartButton.Get(), true);
    SetButtonInteractable(rvButton.Get(), true);
    if (restartButton) restartButton->gameObject().SetActive(false);
    // A delay left from an earlier Show would otherwise bring the button in too early on this one.
    if (restartDelay_) restartDelay_->Stop();
    restartDelay_ = Routines::WaitAndDo(this, delayToRestartButton, [this] { ShowRestartButton(); });
    OnActivateEvent.Invoke(true);
}

void LoseUI::Hide() {
    BaseEndScreenUI::Hide();
    SetButtonInteractable(restartButton.Get(), false);
    SetButtonInteractable(rvButton.Get(), false);
    OnActivateEvent.Invoke(false);
}

void LoseUI::ShowRestartButton() { PopIn(restartButton.Get()); }

void LoseUI::OnRestartButtonClicked() {
    // Hiding first makes IsShown false, so a reward callback that arrives later does not also skip
    // the level.
    Hide();
    if (GameFlow* game = GameFlow::Hub()) game->RestartLevel();
    PlayButtonSound();
    AnalyticsHelper::TargetActionTriggered("RestartButton", "LoseUI");
}

void LoseUI::OnRvButtonClicked() {
    AdController* ads = AdController::Instance();
    if (ads && ads->IsRewardedReady()) {
        AnalyticsHelper::TargetActionTriggered("SkipLvlButton", "LoseUI");
        // The advert ends some time after this method returns, so the callback holds a Ref it can
        // test instead of a bare this.
        sl::Ref<LoseUI> self(this);
        ads->ShowRewarded(RewardName, [self] {
            // A restart pressed while the advert played has already left this attempt.
            if (!self || !self->IsShown()) return;
            self->Hide();
            if (GameFlow* game = GameFlow::Hub()) game->NextLevel();
        });
    } else if (noAdsVfx) {
        noAdsVfx->Play();
    }
    PlayButtonSound();
}

}  // namespace Ondrel::UI
