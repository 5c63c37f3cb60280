/*
 * Runs the end screen of a won level. Init binds the two buttons, and Show resets them, starts the
 * effects, fills in the reward texts and lays the screen out with or without the skin. The
 * continue button begins hidden and arrives through a delayed call to ShowContinueButton. From
 * there the player either continues, which hides the screen and asks the game flow for the next
 * level, or takes the additional reward, whose callbacks update this screen later.
 */
#include "ui/WinUI.h"

#include <string>

#include "core/GameFlow.h"
#include "core/Routines.h"
#include "core/SlowMotion.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenLinks.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(WinUI);

void WinUI::Fields(sl::FieldSet& f) {
    BaseEndScreenUI::Fields(f);
    f.Field("filledSkin", filledSkin);
    f.Field("rewardHandler", rewardHandler);
    f.Field("continueButton", continueButton);
    f.Field("rvButton", rvButton);
    f.Field("continueMoneyTxt", continueMoneyTxt);
    f.Field("rvMoneyTxt", rvMoneyTxt);
    f.Field("continueButtonCounter", continueButtonCounter);
    f.Field("delayToContinueButton", delayToContinueButton);
    f.Field("effects", effects);
    f.Field("noAdsVfx", noAdsVfx);
    f.Field("withoutSkinMoved", withoutSkinMoved);
    f.Field("withoutSkinOffset", withoutSkinOffset);
}

void WinUI::PlaceForSkin(bool skinShown) {
    // The resting positions are captured once and reused, so the offset is added to the original
    // place rather than to an already moved one. With y at 100 and an offset of -40, each Show
    // without the skin gives 60, and a Show with it gives 100 again. A null entry stores a zero
    // placeholder to keep the indexes of both lists aligned.
    if (withSkinPositions_.size() != withoutSkinMoved.size()) {
        withSkinPositions_.clear();
        for (const auto& moved : withoutSkinMoved)
            withSkinPositions_.push_back(moved ? moved->anchoredPosition() : sl::Vec2(0));
    }
    for (size_t i = 0; i < withoutSkinMoved.size(); ++i) {
        if (sl::RectTransform* moved = withoutSkinMoved[i].Get()) {
            moved->SetAnchoredPosition(withSkinPositions_[i] + sl::Vec2(0, skinShown ? 0.0f : withoutSkinOffset));
        }
    }
}

void WinUI::Init() {
    BaseEndScreenUI::Init();
    // Unbinding first keeps a repeated Init from leaving a second subscription, which would handle
    // one click twice.
    Unbind();
    if (continueButton) continueButton->onClick.Subscribe(this, &WinUI::OnContinueButtonClicked);
    if (rvButton) rvButton->onClick.Subscribe(this, &WinUI::OnRvButtonClicked);
}

void WinUI::Unbind() {
    if (continueButton) continueButton->onClick.Unsubscribe(this, &WinUI::OnContinueButtonClicked);
    if (rvButton) rvButton->onClick.Unsubscribe(this, &WinUI::OnRvButtonClicked);
}

void WinUI::OnDestroy() { Unbind(); }

void WinUI::Show() {
    BaseEndScreenUI::Show();
    OnActivateEvent.Invoke(true);
    SetButtonInteractable(continueButton.Get(), true);
    SetButtonInteractable(rvButton.Get(), true);
    if (rvButton) rvButton->gameObject().SetActive(true);
    if (continueButton) continueButton->gameObject().SetActive(false);
    if (continueButtonCounter) continueButtonCounter->SetActive(false);
    // A wait left from an earlier Show would otherwise bring the button in before the new delay is
    // over.
    if (continueDelay_) continueDelay_->Stop();
    continueDelay_ = Routines::WaitAndDo(this, delayToContinueButton, [this] { ShowContinueButton(); });
    PlayEffects();
    if (ILevelReward* reward = rewardHandler.Get()) {
        reward->ShowReward();
        const int amount = reward->GetRewardAmount();
        if (continueMoneyTxt) continueMoneyTxt->SetText("<sprite=0> " + std::to_string(amount));
        // This label shows the total, not the extra part: a reward of 50 with an additional 100
        // reads 150.
        if (rvMoneyTxt)
            rvMoneyTxt->SetText("<sprite=0> " + std::to_string(amount + reward->GetAdditionalRewardAmount()));
    }
    // One flag drives both the skin and the layout, so the elements shift exactly when the skin is
    // not shown.
    const bool skin = filledSkin && !LevelIsHumanGameplay();
    if (skin) filledSkin->Show();
    PlaceForSkin(skin);
    // A finishing blow's slow motion still easing out would write over the normal speed.
    if (SlowMotion* moments = SlowMotion::HubOrNull()) moments->EndAll();
    time().SetTimeScale(1.0f);
}

void WinUI::Hide() {
    BaseEndScreenUI::Hide();
    if (filledSkin) filledSkin->Hide();
    SetButtonInteractable(continueButton.Get(), false);
    OnActivateEvent.Invoke(false);
}

void WinUI::ShowContinueButton() {
    PopIn(continueButton.Get());
    if (continueButtonCounter) continueButtonCounter->SetActive(true);
}

void WinUI::PlayEffects() {
    for (const auto& e : effects) {
        if (e) e->Play();
    }
}

void WinUI::OnContinueButtonClicked() {
    // Hiding first makes the button non-interactable before the next level is requested.
    Hide();
    if (GameFlow* game = GameFlow::Hub()) game->NextLevel();
    PlayButtonSound();
}

void WinUI::OnRvButtonClicked() {
    if (ILevelReward* reward = rewardHandler.Get()) {
        // The callbacks can outlive this call, so they hold a Ref and test it before touching the
        // screen.
        sl::Ref<WinUI> self(this);
        reward->GenerateAdditionalReward(
            [self] {
                if (self && self->noAdsVfx) self->noAdsVfx->Play();
            },
            [self] {
                if (!self) return;
                if (self->rvButton) self->rvButton->gameObject().SetActive(false);
                if (self->continueButtonCounter) self->continueButtonCounter->SetActive(false);
            });
    }
    PlayButtonSound();
}

}  // namespace Ondrel::UI
