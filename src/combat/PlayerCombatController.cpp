#include "combat/PlayerCombatController.h"

#include "combat/CombatPlace.h"
#include "combat/EnemyController.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "player/PlayerController.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationProgressBar.h"

SL_REGISTER_COMPONENT(PlayerCombatController);

void PlayerCombatController::Fields(sl::FieldSet& f) {
    f.Field("tapPowerIncreaseSpeed", tapPowerIncreaseSpeed);
    f.Field("tapPowerDeacreaseSpedd", tapPowerDeacreaseSpedd);
    f.Field("maxTapPower", maxTapPower);
    f.Field("multiplier", multiplier);
}

void PlayerCombatController::Init(PlayerState state, PlayerController* player, EnemyController* enemy,
                                  CombatPlace* combatPlace, bool enemyWins) {
    playerController.Reset(player);
    enemyController.Reset(enemy);
    enemyWin = enemyWins;
    state_ = state;
    place_.Reset(combatPlace);
    prepared_ = true;
}

void PlayerCombatController::StartCombat() {
    combatStateEnable = true;
    PlayerController* player = playerController.Get();
    ::TransformationController* forms = player ? player->TransformationController() : nullptr;
    if (TransformationProgressBar* bar = forms ? forms->ProgressBar() : nullptr) bar->Hide();
    world().trace().Write("combat_start", {{"state", PlayerStateName(state_)}, {"enemy_win", enemyWin}});
}

void PlayerCombatController::EndCombat(bool playerWin) {
    combatStateEnable = false;
    world().trace().Write("combat_end", {{"player_win", playerWin}});
}
