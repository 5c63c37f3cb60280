/*
 * Connects the game's level flow to the screens. Start subscribes to the end screens' activation
 * events and to the game's init event, whose handler Init then listens for level ends. A finished
 * level opens the win or lose screen; that screen's activation event comes back to
 * EndScreenActivated, which switches the HUD parts. Screen references are tested before use, so a
 * scene may leave some of them unset.
 */
#include "ui/MenuUI.h"

#include "combat/CombatUI.h"
#include "core/GameFlow.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "ui/CoinsUI.h"
#include "ui/LevelUI.h"
#include "ui/LoseUI.h"
#include "ui/MetaUI.h"
#include "ui/ReviveUI.h"
#include "ui/SettingsUI.h"
#include "ui/ShopUI.h"
#include "ui/TutorialUI.h"
#include "ui/WinUI.h"

SL_REGISTER_COMPONENT(MenuUI);

void MenuUI::Fields(sl::FieldSet& f) {
    f.Field("settingsUI", settingsUI);
    f.Field("winUI", winUI);
    f.Field("loseUI", loseUI);
    f.Field("levelUI", levelUI);
    f.Field("coinsUI", coinsUI);
    f.Field("combatUI", combatUI);
    f.Field("tutorialUI", tutorialUI);
    f.Field("metaUI", metaUI);
    f.Field("shopUI", shopUI);
    f.Field("reviveUI", reviveUI);
}

void MenuUI::Awake() {
    SceneSingleton<MenuUI>::Awake();
    // The check after the base Awake means that only the object holding the singleton registers
    // itself, so a duplicate cannot take its place.
    if (InstanceOrNull() == this) RegisterFace(this);
}

::PerfectText* MenuUI::LevelPerfectText() const {
    Ondrel::UI::LevelUI* level = LevelUI();
    return level ? level->PerfectText() : nullptr;
}

void MenuUI::Start() {
    if (GameFlow* game = GameFlow::Hub()) game->OnInitCompleted.Subscribe(this, &MenuUI::Init);
    if (winUI) winUI->OnActivateEvent.Subscribe(this, &MenuUI::WinUI_Activate);
    if (loseUI) loseUI->OnActivateEvent.Subscribe(this, &MenuUI::LoseUI_Activate);
}

void MenuUI::Init() {
    GameFlow* game = GameFlow::Hub();
    if (!game) return;
    // Removing the handler first keeps one subscription if init completes more than once; two
    // would open the end screen twice.
    game->OnLevelEnd.Unsubscribe(this, &MenuUI::OnLevelEnd);
    game->OnLevelEnd.Subscribe(this, &MenuUI::OnLevelEnd);
    levelEndSubscribed_ = true;
}

void MenuUI::OnDestroy() {
    if (winUI) winUI->OnActivateEvent.Unsubscribe(this, &MenuUI::WinUI_Activate);
    if (loseUI) loseUI->OnActivateEvent.Unsubscribe(this, &MenuUI::LoseUI_Activate);
    if (levelEndSubscribed_) {
        if (GameFlow* game = GameFlow::HubOrNull()) game->OnLevelEnd.Unsubscribe(this, &MenuUI::OnLevelEnd);
    }
}

void MenuUI::OnLevelEnd(bool playerWon) {
    if (playerWon) {
        if (winUI) winUI->Show();
    } else if (loseUI) {
        loseUI->Show();
    }
}

void MenuUI::WinUI_Activate(bool activated) { EndScreenActivated(activated); }

void MenuUI::LoseUI_Activate(bool activated) { EndScreenActivated(activated); }

void MenuUI::EndScreenActivated(bool activated) {
    // The combat display is hidden whether the end screen opens or closes, and is not brought back
    // here. The parts below are switched both ways: off on opening, on again on closing.
    if (combatUI) combatUI->Hide(true, true, true, true);
    if (coinsUI) coinsUI->gameObject().SetActive(!activated);
    if (levelUI) levelUI->gameObject().SetActive(!activated);
    // The end screens' titles take the top of the screen, where the settings sit.
    if (settingsUI) settingsUI->gameObject().SetActive(!activated);
}
