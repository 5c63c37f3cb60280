/*
 * Swaps the shop screen in and out over the menu and passes its presses on as events. Opening
 * shows the screen, raises OnShopOpen, then hides the shop button and the meta screen, pauses
 * hints and turns the camera to the preview; closing reverses those steps. Tab selections come
 * from the panels themselves, are resolved to one tab here and only then announced to listeners.
 */
#include "ui/ShopUI.h"

#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/CameraController.h"
#include "ui/MenuUI.h"
#include "ui/MetaUI.h"
#include "ui/ScreenLinks.h"
#include "ui/TutorialHints.h"
#include "ui/TutorialUI.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(ShopUI);

void ShopUI::Fields(sl::FieldSet& f) {
    BaseUIBehaviour::Fields(f);
    f.Field("shopButton", shopButton);
    f.Field("closeButton", closeButton);
    f.Field("getGoldButton", getGoldButton);
    f.Field("shopPanels", shopPanels);
    f.Field("tutorialHints", tutorialHints);
    f.Field("getGoldAmountTxt", getGoldAmountTxt);
    f.Field("getGoldButtonNoAdsVfx", getGoldButtonNoAdsVfx);
    f.Field("getGoldTextFormat", getGoldTextFormat);
    f.Field("tabColor", tabColor);
    f.Field("selectedTabColor", selectedTabColor);
}

void ShopUI::Init() {
    BaseUIBehaviour::Init();
    // Drops earlier subscriptions first, so a repeated Init does not make one press run its
    // handler twice.
    Unbind();
    if (closeButton) closeButton->onClick.Subscribe(this, &ShopUI::CloseButtonPressed);
    if (getGoldButton) getGoldButton->onClick.Subscribe(this, &ShopUI::GetGoldButtonPressed);
    if (shopButton) shopButton->onClick.Subscribe(this, &ShopUI::ShopButtonPressed);
    for (const auto& panel : shopPanels) {
        if (panel) panel->OnTabSelected().Subscribe(this, &ShopUI::ShopPanelSelected);
    }
}

void ShopUI::Unbind() {
    if (closeButton) closeButton->onClick.Unsubscribe(this, &ShopUI::CloseButtonPressed);
    if (getGoldButton) getGoldButton->onClick.Unsubscribe(this, &ShopUI::GetGoldButtonPressed);
    if (shopButton) shopButton->onClick.Unsubscribe(this, &ShopUI::ShopButtonPressed);
    for (const auto& panel : shopPanels) {
        if (panel) panel->OnTabSelected().Unsubscribe(this, &ShopUI::ShopPanelSelected);
    }
}

void ShopUI::OnDestroy() { Unbind(); }

void ShopUI::ShopButtonPressed() {
    Show();
    // Raised after Show, so listeners act on a screen that has already been told to open.
    OnShopOpen.Invoke();
    if (shopButton) shopButton->gameObject().SetActive(false);
    if (MenuUI* menu = MenuUI::Instance(); menu && menu->MetaUI()) menu->MetaUI()->Hide();
    CoverHints(true);
    FrameThePreview(true);
    PlayButtonSound();
}

void ShopUI::CloseButtonPressed() {
    Hide();
    if (shopButton) shopButton->gameObject().SetActive(true);
    if (MenuUI* menu = MenuUI::Instance(); menu && menu->MetaUI()) menu->MetaUI()->Show();
    CoverHints(false);
    FrameThePreview(false);
    PlayChangePanelSound();
}

// The runner shows between the shop's bars, a band above the middle of the screen; the level's shop
// camera frames the whole body there (a level without one keeps its start view).
void ShopUI::FrameThePreview(bool open) {
    CameraController* cameras = CameraController::InstanceOrNull();
    // Checked for closing as well as opening: a level without a shop camera was not switched away,
    // so it must not be switched back.
    if (!cameras || !cameras->HasCamera(VirtualCameraType::Shop)) return;
    cameras->ChangeCamera(open ? VirtualCameraType::Shop : VirtualCameraType::Start);
}

void ShopUI::GetGoldButtonPressed() {
    // The press itself changes no coins here; that is left to whoever listens.
    OnGetGoldButtonPressed.Invoke();
    PlayUpgradeButtonSound();
}

void ShopUI::ShowGetGoldButtonNoAds() {
    if (getGoldButtonNoAdsVfx) getGoldButtonNoAdsVfx->Play();
}

void ShopUI::SetGetGoldText(const std::string& text) {
    if (getGoldAmountTxt) getGoldAmountTxt->SetText(FormatLabel(getGoldTextFormat, {text}));
}

void ShopUI::CoverHints(bool cover) {
    // Two separate hints are covered: the animated one, whose controller remembers whether it was
    // playing, and the menu's overlay below, remembered in hintShownBeforeOpen_.
    if (TutorialController* hints = tutorialHints.Get()) cover ? hints->PauseTutorial() : hints->ResumeTutorial();
    MenuUI* menu = MenuUI::InstanceOrNull();
    ::TutorialUI* overlay = menu ? menu->TutorialUI() : nullptr;
    if (!overlay) return;
    if (cover) {
        // Noted before hiding, since afterwards the overlay can no longer tell. An overlay that
        // was already hidden stays hidden on uncovering.
        hintShownBeforeOpen_ = overlay->IsShown();
        if (hintShownBeforeOpen_) overlay->Hide();
    } else if (hintShownBeforeOpen_) {
        // The note is used up, so uncovering a second time does not show an overlay hidden since.
        hintShownBeforeOpen_ = false;
        overlay->Show();
    }
}

void ShopUI::ShowOnlyPanel(IShopTab* selectedPanel) {
    for (const auto& panel : shopPanels) {
        if (!panel) continue;
        // The selected panel is hidden along with the others and shown again after the loop, so it
        // is shown last.
        panel->Hide();
        sl::Button* tab = panel->SelectButton();
        if (auto* look = tab ? tab->gameObject().GetComponent<sl::Image>() : nullptr) {
            look->SetColor(panel.Get() == selectedPanel ? selectedTabColor : tabColor);
        }
    }
    // Null leaves every panel hidden and every tab in the plain colour.
    if (selectedPanel) selectedPanel->Show();
}

void ShopUI::ShopPanelSelected(AbstractShopPanel* selectedPanel) {
    // Stays null when no tab matches; the event below is still raised with the panel as given.
    IShopTab* selected = nullptr;
    for (const auto& panel : shopPanels) {
        if (panel && panel->Panel() == selectedPanel) selected = panel.Get();
    }
    ShowOnlyPanel(selected);
    OnShopPanelSelected.Invoke(selectedPanel);
}

}  // namespace Ondrel::UI
