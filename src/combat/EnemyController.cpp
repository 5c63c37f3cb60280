#include "combat/EnemyController.h"

#include "combat/CombatPlace.h"
#include "combat/EnemyCombatController.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "player/PlayerController.h"

SL_REGISTER_COMPONENT(EnemyController);

void EnemyController::Fields(sl::FieldSet& f) { f.Field("enemyCombatController", enemyCombatController); }

void EnemyController::EnterCombat(PlayerState state, CombatPlace* combatPlace, PlayerController* player,
                                  bool enemyWin) {
    inCombat_ = true;
    state_ = state;
    place_.Reset(combatPlace);
    playerController.Reset(player);
    enemyWin_ = enemyWin;
}
