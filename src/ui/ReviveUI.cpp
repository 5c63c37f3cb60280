/*
 * Offers a revive for a rewarded advert while a countdown runs. Show starts two things: a delay
 * that later brings in the continue button, and the countdown routine. The countdown's end and the
 * continue button both lead to RestartLevel, while a completed advert hides the screen and revives
 * the player. IsShown tells late callbacks whether the screen has already been left, and StopTimer
 * keeps a countdown from restarting the level after another way out was taken.
 */
#include "ui/ReviveUI.h"

#include <cstdio>
#include <string>

#include "core/GameFlow.h"
#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdController.h"
#include "services/AnalyticsHelper.h"
#include "ui/ScreenLinks.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(ReviveUI);

namespace {
// 5 for 5.0, 4.5 for 4.5.
std::string PlainNumber(float v) {
    // The value survives the round trip through an integer only if it has no fraction: 5.0 comes
    // back equal and prints as 5, while 4.5 comes back as 4 and goes on to the %g format.
    if (v == static_cast<float>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

void ReviveUI::Fields(sl::FieldSet& f) {
    BaseUIBehaviour::Fields(f);
    f.Field("continueButton", continueButton);
    f.Field("reviveButton", reviveButton);
    f.Field("noAdsVfx", noAdsVfx);
    f.Field("timerView", timerView);
    f.Field("timerBarImg", timerBarImg);
    f.Field("timerBarTxt", timerBarTxt);
    f.Field("timerValue", timerValue);
    f.Field("delayToContinueButton", delayToContinueButton);
}

void ReviveUI::Init() {
    BaseUIBehaviour::Init();
    // Clears earlier bindings so that a repeated Init leaves one handler per button.
    Unbind();
    if (continueButton) continueButton->onClick.Subscribe(this, &ReviveUI::OnContinueButtonClicked);
    if (reviveButton) reviveButton->onClick.Subscribe(this, &ReviveUI::OnReviveButtonClicked);
}

void ReviveUI::Unbind() {
    if (continueButton) continueButton->onClick.Unsubscribe(this, &ReviveUI::OnContinueButtonClicked);
    if (reviveButton) reviveButton->onClick.Unsubscribe(this, &ReviveUI::OnReviveButtonClicked);
}

void ReviveUI::OnDestroy() { Unbind(); }

void ReviveUI::Show() {
    BaseUIBehaviour::Show();
    SetButtonInteractable(continueButton.Get(), true);
    SetButtonInteractable(reviveButton.Get(), true);
    if (continueButton) continueButton->gameObject().SetActive(false);
    // The delay of an earlier Show could otherwise reveal the continue button ahead of time.
    if (continueDelay_) continueDelay_->Stop();
    continueDelay_ = Routines::WaitAndDo(this, delayToContinueButton, [this] { ShowContinueButton(); });
    // Ends any previous countdown first, so two cannot run side by side and restart the level
    // twice.
    StopTimer();
    timerRoutine = StartRoutine(SetTimerRoutine());
    // Hide does not clear this flag, so it records that the screen has been opened, not that it is
    // open now.
    alreadyShown = true;
}

// The countdown is not stopped here; RestartLevel and the reward callback call StopTimer
// themselves.
void ReviveUI::Hide() {
    BaseUIBehaviour::Hide();
    SetButtonInteractable(continueButton.Get(), false);
    SetButtonInteractable(reviveButton.Get(), false);
}

// Covers both phases of the countdown: the routine while it counts, and the shrink tween that
// outlives the routine.
void ReviveUI::StopTimer() {
    if (timerRoutine) StopRoutine(timerRoutine);
    timerRoutine.Clear();
    // The closing shrink of the countdown ends in a restart; a stopped countdown must not.
    if (timerView) sl::Tween::KillTweensOf(*timerView);
}

void ReviveUI::ShowContinueButton() { PopIn(continueButton.Get()); }

void ReviveUI::ResetTimer() {
    // The closing shrink leaves the view at scale 0, so the next countdown has to restore it.
    if (timerView) timerView->SetLocalScale(sl::Vec3(1.0f));
    if (timerBarImg) timerBarImg->SetFillAmount(0.0f);
}

sl::Routine ReviveUI::SetTimerRoutine() {
    float counter = timerValue;
    ResetTimer();
    if (timerView) timerView->gameObject().SetActive(true);
    if (timerBarImg) {
        sl::Tween::KillTweensOf(static_cast<sl::IFillTarget&>(*timerBarImg));
        sl::Tween::Fill(*timerBarImg, 1.0f, timerValue);
    }
    // With timerValue 5 the label shows 5, 4, 3, 2, 1 and the loop lasts five seconds. With 4.5 it
    // shows 4.5 down to 0.5, also five steps, so the loop ends half a second after the bar's fill.
    while (counter > 0) {
        if (timerBarTxt) timerBarTxt->SetText(PlainNumber(counter));
        world().trace().Write("revive_timer", {{"seconds", counter}});
        counter -= 1.0f;
        // Waits in real time, so a changed game time scale does not alter the countdown's pace.
        co_await sl::WaitForSecondsRealtime(1.0);
    }
    AnalyticsHelper::TargetActionTriggered("TimerEnd", "ReviveUI");
    if (timerView) {
        sl::Ref<ReviveUI> self(this);
        // The restart comes only after the 0.3 second shrink; in that time the screen may be left
        // or destroyed, hence the checks in the callback.
        sl::Tween::Scale(*timerView, 0.0f, 0.3f).SetEase(sl::Ease::InExpo).OnComplete([self] {
            if (self && self->IsShown()) self->RestartLevel();
        });
    } else {
        // RestartLevel calls StopTimer, which would otherwise stop this routine from inside
        // itself.
        timerRoutine.Clear();  // this routine ends here; nothing to stop
        RestartLevel();
    }
}

void ReviveUI::OnReviveButtonClicked() {
    AdController* ads = AdController::Instance();
    if (ads && ads->IsRewardedReady()) {
        // The countdown must not run out and restart the level behind the advert. When no advert
        // is ready it keeps running.
        StopTimer();
        AnalyticsHelper::TargetActionTriggered("ReviveButton", "ReviveUI");
        sl::Ref<ReviveUI> self(this);
        ads->ShowRewarded(RewardName, [self] {
            // Declined while the advert played: the level has already been restarted.
            if (!self || !self->IsShown()) return;
            self->Hide();
            RevivePlayer();
            self->StopTimer();
        });
    } else if (noAdsVfx) {
        noAdsVfx->Play();
    }
    PlayButtonSound();
}

void ReviveUI::OnContinueButtonClicked() {
    RestartLevel();
    PlayButtonSound();
    AnalyticsHelper::TargetActionTriggered("NoThanksButton", "ReviveUI");
}

void ReviveUI::RestartLevel() {
    // Hide follows so that IsShown is false before the level restarts, which makes a pending
    // reward callback return without reviving.
    StopTimer();
    Hide();
    if (GameFlow* game = GameFlow::Hub()) game->RestartLevel();
}

}  // namespace Ondrel::UI
