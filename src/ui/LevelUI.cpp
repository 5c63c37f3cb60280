/*
 * Keeps the HUD's level label, restart button and stage row in step with level loading. Init
 * subscribes to two GameFlow events: the start of a load disables the restart button, and a
 * finished load enables it again and redraws the number and the stages. The two button handlers
 * are registered as UI operations and pass the press on to GameFlow or to the shop screen.
 */
#include "ui/LevelUI.h"

#include "core/GameFlow.h"
#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAction.h"
#include "presentation/PerfectText.h"
#include "ui/MenuUI.h"
#include "ui/ShopUI.h"
#include "ui/StageProgress.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(LevelUI);
SL_REGISTER_UI_OPERATION(LevelUI, OnRestartButtonClicked);
SL_REGISTER_UI_OPERATION(LevelUI, ShopButtonPressed);

void LevelUI::Fields(sl::FieldSet& f) {
    BaseUIBehaviour::Fields(f);
    f.Field("perfectText", perfectText);
    f.Field("levelText", levelText);
    f.Field("levelFormat", levelFormat);
    f.Field("restartButton", restartButton);
    f.Field("shopButton", shopButton);
    f.Field("stageProgress", stageProgress);
}

void LevelUI::Init() {
    BaseUIBehaviour::Init();
    if (GameFlow* game = GameFlow::Hub()) {
        // Both handlers are removed before they are added, so a repeated Init does not make one
        // level load run them twice.
        game->OnLevelLoaded.Unsubscribe(this, &LevelUI::OnLevelLoaded);
        game->OnLevelStartLoading.Unsubscribe(this, &LevelUI::OnLevelStartLoading);
        game->OnLevelLoaded.Subscribe(this, &LevelUI::OnLevelLoaded);
        game->OnLevelStartLoading.Subscribe(this, &LevelUI::OnLevelStartLoading);
    }
}

void LevelUI::OnDestroy() {
    if (GameFlow* game = GameFlow::HubOrNull()) {
        game->OnLevelLoaded.Unsubscribe(this, &LevelUI::OnLevelLoaded);
        game->OnLevelStartLoading.Unsubscribe(this, &LevelUI::OnLevelStartLoading);
    }
}

void LevelUI::OnLevelLoaded(int levelNumber) {
    SetButtonInteractable(restartButton.Get(), true);
    SetLevel(levelNumber);
    SetStage(levelNumber);
}

void LevelUI::SetStage(int levelNumber) {
    if (!stageProgress || stageProgress->stages.empty()) return;
    const int count = static_cast<int>(stageProgress->stages.size());
    // With 5 stages, level 7 gives (7 - 1) % 5 = 1, so one stage is marked as ended; level 6 gives
    // 0 and starts a fresh row. Numbers below 1 are treated as place 0, which avoids a negative
    // remainder.
    const int place = levelNumber < 1 ? 0 : (levelNumber - 1) % count;
    stageProgress->ResetStages();
    // EndStage counts stages from 1, so the loop does too.
    for (int stage = 1; stage <= place; ++stage) stageProgress->EndStage(stage);
}

void LevelUI::SetLevel(int levelNumber) {
    if (levelText) levelText->SetText(FormatLabel(levelFormat, {std::to_string(levelNumber)}));
}

void LevelUI::OnLevelStartLoading(int) { SetButtonInteractable(restartButton.Get(), false); }

void LevelUI::OnRestartButtonClicked() {
    if (GameFlow* game = GameFlow::Hub()) game->RestartLevel();
}

void LevelUI::ShopButtonPressed() {
    MenuUI* menu = MenuUI::Instance();
    if (menu && menu->ShopUI()) menu->ShopUI()->Show();
}

}  // namespace Ondrel::UI
