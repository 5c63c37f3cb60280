/*
 * Runs two guided sequences, one through the upgrade panel and one through the hat shop. Each
 * waits for its target level to load, grants the coins for the purchases it asks for, and moves a
 * step counter from 0 to 1 to 2 and back to 0 as the awaited buttons are pressed. Button handlers
 * are subscribed for the step that needs them and removed when it is passed. The start of another
 * level load ends a waiting sequence early, and so does a touch on the level in either upgrade
 * step or in the first shop step.
 */
#include "meta/MetaTutorials.h"

#include "core/GameFlow.h"
#include "meta/MetaStatsController.h"
#include "meta/ShopPanels.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/ui/Button.h"
#include "player/InputSystem.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"
#include "ui/MenuUI.h"
#include "ui/MetaUI.h"
#include "ui/ShopUI.h"

SL_REGISTER_COMPONENT(MetaUITutorial);
SL_REGISTER_COMPONENT(ShopTutorial);

namespace {
// An unassigned object is skipped, so a missing hint view does not stop the steps.
void SetActive(const sl::Ref<sl::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
void TraceStep(sl::World& world, const char* tutorial, const char* step) {
    world.trace().Write("tutorial", {{"step", step}, {"name", tutorial}});
}
}  // namespace

// --- upgrades ---

void MetaUITutorial::ListenForTheRun(bool listen) {
    // Old subscriptions go first whatever listen says, so repeated calls cannot leave Abandon
    // subscribed twice. The touch handler is taken off the component remembered in input_, because
    // the current InputSystem instance may be a different one by now.
    if (auto* old = dynamic_cast<InputSystem*>(input_.Get()))
        old->OnMouseDown.Unsubscribe(this, &MetaUITutorial::Abandon);
    input_.Reset();
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnLevelStartLoading.Unsubscribe(this, &MetaUITutorial::GameC_LevelStartLoading);
    if (!listen) return;
    // The touch surface of the level takes only touches that start the run (buttons take theirs).
    if (InputSystem* input = InputSystem::InstanceOrNull()) {
        input->OnMouseDown.Subscribe(this, &MetaUITutorial::Abandon);
        input_.Reset(input);
    }
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnLevelStartLoading.Subscribe(this, &MetaUITutorial::GameC_LevelStartLoading);
}

void MetaUITutorial::Fields(sl::FieldSet& f) {
    f.Field("metaUI", metaUI);
    f.Field("content", content);
    f.Field("powerBoostView", powerBoostView);
    f.Field("multiplierBoostView", multiplierBoostView);
    f.Field("targetLevel", targetLevel);
}

// Both subscriptions last until OnDestroy. Outside the tutorial the redraw handler does nothing,
// since MetaUI_Redraw returns at step 0.
void MetaUITutorial::Start() {
    if (GameFlow* game = GameFlow::HubOrNull()) game->OnLevelLoaded.Subscribe(this, &MetaUITutorial::GameC_LevelLoaded);
    // After the upgrade controller, so that a redraw cannot unlock a button this step keeps shut.
    if (metaUI) metaUI->OnRedraw.Subscribe(this, &MetaUITutorial::MetaUI_Redraw);
}

// Can come during either step, so it removes the button handlers of both. The check for step 0
// makes a repeated call do nothing.
void MetaUITutorial::Abandon() {
    if (step_ == 0) return;
    ListenForTheRun(false);
    if (Ondrel::UI::MetaUI* panel = metaUI.Get()) {
        panel->OnPowerButtonPressed.Unsubscribe(this, &MetaUITutorial::PassFirstStep);
        panel->OnMultiplierButtonPressed.Unsubscribe(this, &MetaUITutorial::PassSecondStep);
        panel->SetPowerButtonInteractable(true);
        panel->SetMultiplierButtonInteractable(true);
    }
    step_ = 0;
    TraceStep(world(), "upgrade", "abandoned");
    SetShopButtonInteractable(true);
    SetActive(powerBoostView, false);
    SetActive(multiplierBoostView, false);
    SetActive(content, false);
}

// Takes off the handlers of both steps without looking at step_, because the object can be
// destroyed while either one is waiting.
void MetaUITutorial::OnDestroy() {
    ListenForTheRun(false);
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnLevelLoaded.Unsubscribe(this, &MetaUITutorial::GameC_LevelLoaded);
    if (Ondrel::UI::MetaUI* panel = metaUI.Get()) {
        panel->OnRedraw.Unsubscribe(this, &MetaUITutorial::MetaUI_Redraw);
        panel->OnPowerButtonPressed.Unsubscribe(this, &MetaUITutorial::PassFirstStep);
        panel->OnMultiplierButtonPressed.Unsubscribe(this, &MetaUITutorial::PassSecondStep);
    }
}

// Goes by the saved level and ignores the argument. With targetLevel 5, loading level 4 does
// nothing, and loading level 5 starts the tutorial if the completed flag is not set. The flag is
// set when the tutorial starts, not when it ends, so one that was abandoned does not come back.
void MetaUITutorial::GameC_LevelLoaded(int) {
    GameData& game = SLS::Data().Game;
    if (step_ != 0 || game.Level.Value() != targetLevel || game.FTUE_UpgradeButtonsCompleted.Value()) return;
    ShowTutorial();
    game.FTUE_UpgradeButtonsCompleted.SetValue(true);
}

void MetaUITutorial::ShowTutorial() {
    Ondrel::UI::MetaUI* panel = metaUI.Get();
    MetaStatsController* stats = MetaStatsController::InstanceOrNull();
    if (!panel || !stats) return;
    // The sum is taken in 64 bits so that adding two int prices cannot overflow. With nothing
    // saved and the default start prices it is 50 + 50 = 100 coins, enough for one upgrade of each
    // kind.
    const long long grant =
        static_cast<long long>(stats->CurrentPowerBoostCost()) + stats->CurrentMultiplierBoostCost();
    CoinsBalance::Add(static_cast<int>(grant), "tutorial");
    // Must be set before the redraw below: at step 0 MetaUI_Redraw would leave the buttons as they
    // are.
    step_ = 1;
    TraceStep(world(), "upgrade", "power");
    SetActive(content, true);
    SetActive(powerBoostView, true);
    CoverHints(true);
    // The panel may have been drawn before the grant: draw it again so both prices are affordable.
    if (panel->IsShown()) panel->Redraw();
    // Called directly as well, so the locks are applied even when the panel is not shown and the
    // redraw above was skipped.
    MetaUI_Redraw();
    panel->OnPowerButtonPressed.Subscribe(this, &MetaUITutorial::PassFirstStep);
    ListenForTheRun(true);
}

// Puts the locks of the current step back after each redraw: step 1 shuts the multiplier button,
// step 2 the power button, and both shut the shop. It only ever locks; unlocking is left to the
// step changes and Abandon.
void MetaUITutorial::MetaUI_Redraw() {
    Ondrel::UI::MetaUI* panel = metaUI.Get();
    if (!panel || step_ == 0) return;
    if (step_ == 1) panel->SetMultiplierButtonInteractable(false);
    if (step_ == 2) panel->SetPowerButtonInteractable(false);
    SetShopButtonInteractable(false);
}

// One pointer at a time: the start hint waits while the upgrade pointer shows.
void MetaUITutorial::CoverHints(bool cover) {
    MenuUI* menu = MenuUI::InstanceOrNull();
    if (Ondrel::UI::ShopUI* shop = menu ? menu->ShopUI() : nullptr) shop->CoverHints(cover);
}

// The menu, its shop screen or the button may be absent; then the call has no effect.
void MetaUITutorial::SetShopButtonInteractable(bool interactable) {
    MenuUI* menu = MenuUI::InstanceOrNull();
    Ondrel::UI::ShopUI* shop = menu ? menu->ShopUI() : nullptr;
    if (sl::Button* button = shop ? shop->ShopButton() : nullptr) button->SetInteractable(interactable);
}

// Step 1 to 2, on the power press. The locks and the pointers change places here, and the wait for
// the multiplier press begins. ListenForTheRun stays on, so a touch on the level can still abandon
// the tutorial in step 2.
void MetaUITutorial::PassFirstStep() {
    Ondrel::UI::MetaUI* panel = metaUI.Get();
    if (!panel || step_ != 1) return;
    panel->OnPowerButtonPressed.Unsubscribe(this, &MetaUITutorial::PassFirstStep);
    // Changed before the buttons are touched, so a redraw from here on applies the locks of step 2
    // and not those of step 1.
    step_ = 2;
    TraceStep(world(), "upgrade", "multiplier");
    panel->SetMultiplierButtonInteractable(true);
    panel->SetPowerButtonInteractable(false);
    SetActive(powerBoostView, false);
    SetActive(multiplierBoostView, true);
    panel->OnMultiplierButtonPressed.Subscribe(this, &MetaUITutorial::PassSecondStep);
}

void MetaUITutorial::PassSecondStep() {
    Ondrel::UI::MetaUI* panel = metaUI.Get();
    if (!panel || step_ != 2) return;
    panel->OnMultiplierButtonPressed.Unsubscribe(this, &MetaUITutorial::PassSecondStep);
    // Cleared before the panel is redrawn at the end; otherwise MetaUI_Redraw would shut the power
    // and shop buttons again.
    step_ = 0;
    ListenForTheRun(false);
    TraceStep(world(), "upgrade", "done");
    SetShopButtonInteractable(true);
    SetActive(multiplierBoostView, false);
    SetActive(content, false);
    CoverHints(false);
    // The panel's own rules decide the power button from here (it may have reached its maximum).
    if (panel->IsShown()) panel->Redraw();
}

// --- shop ---

void ShopTutorial::Fields(sl::FieldSet& f) {
    f.Field("tutorialBlackout", tutorialBlackout);
    f.Field("shopOpenTutorial", shopOpenTutorial);
    f.Field("purchasedTutorial", purchasedTutorial);
    f.Field("targetLevel", targetLevel);
    f.Field("shopPanel", shopPanel);
    f.Field("shopPanelButton", shopPanelButton);
}

void ShopTutorial::Start() {
    if (GameFlow* game = GameFlow::HubOrNull()) game->OnLevelLoaded.Subscribe(this, &ShopTutorial::GameC_LevelLoaded);
}

// Drops only the level-loaded handler. After Abandon or Finish this component has nothing more to
// wait for, so it stops watching level loads.
void ShopTutorial::Unsubscribe() {
    if (GameFlow* game = GameFlow::HubOrNull()) game->OnLevelLoaded.Unsubscribe(this, &ShopTutorial::GameC_LevelLoaded);
}

// Removes the handlers of both steps whatever step_ is, including those on buttons owned by the
// menu and the hat panel.
void ShopTutorial::OnDestroy() {
    ListenForTheRun(false);
    Unsubscribe();
    if (sl::Button* button = ShopButton()) button->onClick.Unsubscribe(this, &ShopTutorial::PassFirstStep);
    if (HatShopPanel* panel = shopPanel.Get(); panel && panel->BuyItemButton()) {
        panel->BuyItemButton()->onClick.Unsubscribe(this, &ShopTutorial::PassSecondStep);
    }
    if (sl::Button* close = CloseButton()) close->onClick.Unsubscribe(this, &ShopTutorial::ShopClosed);
}

// Works as in the upgrade tutorial: clear the old subscriptions, then add new ones if asked.
// PassFirstStep and Finish rely on the clearing half alone.
void ShopTutorial::ListenForTheRun(bool listen) {
    if (auto* old = dynamic_cast<InputSystem*>(input_.Get()))
        old->OnMouseDown.Unsubscribe(this, &ShopTutorial::Abandon);
    input_.Reset();
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnLevelStartLoading.Unsubscribe(this, &ShopTutorial::GameC_LevelStartLoading);
    if (!listen) return;
    if (InputSystem* input = InputSystem::InstanceOrNull()) {
        input->OnMouseDown.Subscribe(this, &ShopTutorial::Abandon);
        input_.Reset(input);
    }
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnLevelStartLoading.Subscribe(this, &ShopTutorial::GameC_LevelStartLoading);
}

// Covers step 1 only. Once the shop has been opened, step 2 ends through Finish, which also has
// the buy and close handlers to remove.
void ShopTutorial::Abandon() {
    if (step_ != 1) return;
    ListenForTheRun(false);
    if (sl::Button* button = ShopButton()) button->onClick.Unsubscribe(this, &ShopTutorial::PassFirstStep);
    step_ = 0;
    TraceStep(world(), "shop", "abandoned");
    SetActive(tutorialBlackout, false);
    SetActive(shopOpenTutorial, false);
    Unsubscribe();
}

sl::Button* ShopTutorial::ShopButton() const {
    MenuUI* menu = MenuUI::InstanceOrNull();
    Ondrel::UI::ShopUI* shop = menu ? menu->ShopUI() : nullptr;
    return shop ? shop->ShopButton() : nullptr;
}

// Same gate as the upgrade tutorial, with its own target level and flag. The flag is set at the
// start, so a shop tutorial left halfway is not offered again.
void ShopTutorial::GameC_LevelLoaded(int) {
    GameData& game = SLS::Data().Game;
    if (step_ != 0 || game.Level.Value() != targetLevel || game.FTUE_ShopPurchaseCompleted.Value()) return;
    ShowTutorial();
    game.FTUE_ShopPurchaseCompleted.SetValue(true);
}

// No coins are granted yet. They come in PassFirstStep, so a player who starts the run without
// opening the shop gets none.
void ShopTutorial::ShowTutorial() {
    sl::Button* button = ShopButton();
    if (!button) return;
    step_ = 1;
    TraceStep(world(), "shop", "open");
    SetActive(tutorialBlackout, true);
    SetActive(shopOpenTutorial, true);
    button->onClick.Subscribe(this, &ShopTutorial::PassFirstStep);
    ListenForTheRun(true);
}

void ShopTutorial::PassFirstStep() {
    if (step_ != 1) return;
    // Ends both the touch and the level-load listening of step 1. The level-load handler is
    // subscribed again below without the touch one, so in step 2 a touch on the level no longer
    // ends the tutorial.
    ListenForTheRun(false);
    step_ = 2;
    TraceStep(world(), "shop", "buy");
    SetActive(shopOpenTutorial, false);
    if (sl::Button* button = ShopButton()) button->onClick.Unsubscribe(this, &ShopTutorial::PassFirstStep);
    // Presses the hat tab for the player, so that the hat panel is the one in front when the
    // pointer to its buy button appears.
    if (sl::Button* tab = shopPanelButton.Get()) tab->Click();
    HatShopPanel* panel = shopPanel.Get();
    // With every hat owned there is nothing left to buy: nothing to guide, nothing to pay for.
    if (panel && !panel->CheckLockedHatItems()) {
        Finish("done");
        return;
    }
    SetActive(purchasedTutorial, true);
    // The saved price comes first. If it is 0 or negative, the price reported by the panel is
    // granted instead, or 0 without a panel. A saved price of 300, for example, grants 300 coins,
    // just enough for one random hat.
    const int saved = SLS::Data().Shop.BuyItemCost.Value();
    CoinsBalance::Add(saved > 0 ? saved : (panel ? panel->BuyHatItemCost() : 0), "tutorial");
    if (panel && panel->BuyItemButton()) panel->BuyItemButton()->onClick.Subscribe(this, &ShopTutorial::PassSecondStep);
    // Closing the shop, or leaving the level, without buying ends the tutorial too.
    if (sl::Button* close = CloseButton()) close->onClick.Subscribe(this, &ShopTutorial::ShopClosed);
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnLevelStartLoading.Subscribe(this, &ShopTutorial::GameC_LevelStartLoading);
}

// Runs on the click of the buy button and goes by the click alone; the purchase itself is handled
// by HatShopPanel.
void ShopTutorial::PassSecondStep() {
    if (step_ != 2) return;
    Finish("done");
}

void ShopTutorial::ShopClosed() {
    if (step_ != 2) return;
    Finish("closed");
}

// Common end of step 2 for a purchase, a closed shop, a level change and the case with no locked
// hats. The reason is passed on to the trace. It hides all three views and removes every handler
// the step may have added.
void ShopTutorial::Finish(const char* how) {
    step_ = 0;
    TraceStep(world(), "shop", how);
    SetActive(tutorialBlackout, false);
    SetActive(shopOpenTutorial, false);
    SetActive(purchasedTutorial, false);
    if (HatShopPanel* panel = shopPanel.Get(); panel && panel->BuyItemButton()) {
        panel->BuyItemButton()->onClick.Unsubscribe(this, &ShopTutorial::PassSecondStep);
    }
    if (sl::Button* close = CloseButton()) close->onClick.Unsubscribe(this, &ShopTutorial::ShopClosed);
    // Also takes off the level-load handler that PassFirstStep subscribed on its own.
    ListenForTheRun(false);
    Unsubscribe();
}

// Null when the menu or its shop screen does not exist, so callers check before subscribing.
sl::Button* ShopTutorial::CloseButton() const {
    MenuUI* menu = MenuUI::InstanceOrNull();
    Ondrel::UI::ShopUI* shop = menu ? menu->ShopUI() : nullptr;
    return shop ? shop->closeButton.Get() : nullptr;
}
