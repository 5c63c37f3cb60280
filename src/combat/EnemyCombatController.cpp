#include "combat/EnemyCombatController.h"

#include "combat/EnemyController.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(EnemyCombatController);

void EnemyCombatController::Fields(sl::FieldSet& f) { f.Field("enemyController", enemyController); }

void EnemyCombatController::EndCombat(bool playerWin, float tapPower, float powerBoost) {
    combatEnable = false;
    ended_ = true;
    playerWin_ = playerWin;
    tapPower_ = tapPower;
    powerBoost_ = powerBoost;
}
