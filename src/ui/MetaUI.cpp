/*
 * Shows two upgrade buttons, power and multiplier, without deciding anything about prices or
 * balance. Presses leave as events, Show raises OnRedraw so that listeners can supply fresh
 * content, and the setters write the texts, icons and enabled state they are given. Awake saves
 * the label colours that the interactable setters later build on, so it has to run before them.
 */
#include "ui/MetaUI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScreenLinks.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(MetaUI);

namespace {
void SetLabel(const sl::Ref<sl::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
void Play(const sl::Ref<sl::ParticleSystem>& effect) {
    if (effect) effect->Play();
}
// Sets both labels from the saved start colour and swaps in only the alpha when disabled. Because
// it never reads the current colour, repeated calls do not add up and enabling restores the
// original: with alphaWhenDisabled 0.5 and a start alpha of 1, the labels go to 0.5 and back to 1.
void Dim(const sl::Ref<sl::Text>& a, const sl::Ref<sl::Text>& b, const sl::Ref<sl::Image>& icon, sl::Color start,
         bool interactable, float alphaWhenDisabled) {
    sl::Color text = start;
    if (!interactable) text.a = alphaWhenDisabled;
    if (a) a->SetColor(text);
    if (b) b->SetColor(text);
    // The icon has no saved colour, so it is set to white and any other tint it had is replaced.
    if (icon) icon->SetColor(sl::Color(1, 1, 1, interactable ? 1.0f : alphaWhenDisabled));
}
// Switches the two icons in opposite directions, so a button with both set shows exactly one of
// them.
void ShowRv(const sl::Ref<sl::Image>& rvIcon, const sl::Ref<sl::Image>& coinIcon, bool rv) {
    if (rvIcon) rvIcon->gameObject().SetActive(rv);
    if (coinIcon) coinIcon->gameObject().SetActive(!rv);
}
}  // namespace

void MetaUI::Fields(sl::FieldSet& f) {
    BaseUIBehaviour::Fields(f);
    f.Field("powerBoostButton", powerBoostButton);
    f.Field("multiplierBoostButton", multiplierBoostButton);
    f.Field("powerBoostTxt", powerBoostTxt);
    f.Field("multiplierBoostTxt", multiplierBoostTxt);
    f.Field("powerBoostCostTxt", powerBoostCostTxt);
    f.Field("multiplierBoostCostTxt", multiplierBoostCostTxt);
    f.Field("powerBoostCoinIcon", powerBoostCoinIcon);
    f.Field("powerBoostRvIcon", powerBoostRvIcon);
    f.Field("multiplierBoostCoinIcon", multiplierBoostCoinIcon);
    f.Field("multiplierBoostRvIcon", multiplierBoostRvIcon);
    f.Field("alphaWhenDisabled", alphaWhenDisabled);
    f.Field("powerBoostVfx", powerBoostVfx);
    f.Field("multiplierBoostVfx", multiplierBoostVfx);
    f.Field("noAdsForPowerBoostVfx", noAdsForPowerBoostVfx);
    f.Field("noAdsForMultiplierBoostVfx", noAdsForMultiplierBoostVfx);
}

void MetaUI::Awake() {
    // Must be read while the label still has its full colour; a dimmed alpha saved here would
    // become the enabled look.
    if (powerBoostTxt) powerStartTextColor = powerBoostTxt->color();
    if (multiplierBoostTxt) multiplierStartTextColor = multiplierBoostTxt->color();
}

void MetaUI::Init() {
    BaseUIBehaviour::Init();
    // Drops earlier handlers, so that after a second Init one press still raises its event once.
    Unbind();
    if (powerBoostButton) powerBoostButton->onClick.Subscribe(this, &MetaUI::BoostPowerButtonPressed);
    if (multiplierBoostButton) multiplierBoostButton->onClick.Subscribe(this, &MetaUI::BoostMultiplierButtonPressed);
}

void MetaUI::Unbind() {
    if (powerBoostButton) powerBoostButton->onClick.Unsubscribe(this, &MetaUI::BoostPowerButtonPressed);
    if (multiplierBoostButton) multiplierBoostButton->onClick.Unsubscribe(this, &MetaUI::BoostMultiplierButtonPressed);
}

void MetaUI::OnDestroy() { Unbind(); }

void MetaUI::Show() {
    BaseUIBehaviour::Show();
    // Raised on every Show, so that texts and states that went stale while the screen was closed
    // can be set again.
    OnRedraw.Invoke();
}

void MetaUI::BoostPowerButtonPressed() {
    OnPowerButtonPressed.Invoke();
    // Plays on every press, whatever the listeners did with the event.
    PlayUpgradeButtonSound();
}

void MetaUI::BoostMultiplierButtonPressed() {
    OnMultiplierButtonPressed.Invoke();
    PlayUpgradeButtonSound();
}

void MetaUI::SetPowerBoostCostText(const std::string& text) { SetLabel(powerBoostCostTxt, text); }
void MetaUI::SetMultiplierBoostCostText(const std::string& text) { SetLabel(multiplierBoostCostTxt, text); }
void MetaUI::SetPowerBoostValueText(const std::string& text) { SetLabel(powerBoostTxt, text); }
void MetaUI::SetMultiplierBoostText(const std::string& text) { SetLabel(multiplierBoostTxt, text); }

void MetaUI::SetPowerButtonInteractable(bool interactable) {
    SetButtonInteractable(powerBoostButton.Get(), interactable);
    // The cost label takes the value label's colour, the only one saved for this button. The coin
    // icon is dimmed too, but the Rv icon keeps its look.
    Dim(powerBoostCostTxt, powerBoostTxt, powerBoostCoinIcon, powerStartTextColor, interactable, alphaWhenDisabled);
}

void MetaUI::SetMultiplierButtonInteractable(bool interactable) {
    SetButtonInteractable(multiplierBoostButton.Get(), interactable);
    Dim(multiplierBoostCostTxt, multiplierBoostTxt, multiplierBoostCoinIcon, multiplierStartTextColor, interactable,
        alphaWhenDisabled);
}

// Changes the icons only; whether the button can be pressed is set separately through
// SetPowerButtonInteractable.
void MetaUI::SetPowerBoostButtonRv(bool rv) { ShowRv(powerBoostRvIcon, powerBoostCoinIcon, rv); }
void MetaUI::SetMultiplierBoostButtonRv(bool rv) { ShowRv(multiplierBoostRvIcon, multiplierBoostCoinIcon, rv); }

void MetaUI::PlayPowerBoostVfx() { Play(powerBoostVfx); }
void MetaUI::PlayMultiplierBoostVfx() { Play(multiplierBoostVfx); }
void MetaUI::PlayNoAdsPowerButtonVfx() { Play(noAdsForPowerBoostVfx); }
void MetaUI::PlayNoAdsMultiplierButtonVfx() { Play(noAdsForMultiplierBoostVfx); }

}  // namespace Ondrel::UI
