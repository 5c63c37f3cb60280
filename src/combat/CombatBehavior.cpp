/*
 * Holds what both sides of a duel share: the fighters of the current duel and access to the duel
 * display.
 */
#include "combat/CombatBehavior.h"

#include "combat/CombatPlace.h"
#include "combat/EnemyController.h"
#include "core/ScreenHost.h"
#include "core/TimeScalePreset.h"
#include "platform/data/FieldSet.h"
#include "player/PlayerController.h"
#include "presentation/CameraShakePreset.h"

CombatUI* CombatBehavior::Display() {
    ScreenHost* menu = ScreenHost::HubOrNull();
    return menu ? menu->CombatUI() : nullptr;
}

void CombatBehavior::SetHitCameraShake(CameraShakePreset* preset) { hitCameraShake.Reset(preset); }
void CombatBehavior::SetTimeScalePreset(::TimeScalePreset* preset) { timeScalePreset.Reset(preset); }
void CombatBehavior::SetCombatPlace(::CombatPlace* place) { combatPlace.Reset(place); }

// The outcome flag is dropped here. The call goes on to the virtual two-argument form, so a mode
// that overrides only that one is still started.
void CombatBehavior::StartCombat(PlayerController* player, EnemyController* enemy, bool /*enemyWin*/) {
    StartCombat(player, enemy);
}

void CombatBehavior::StartCombat(PlayerController* player, EnemyController* enemy) {
    playerController.Reset(player);
    enemyController.Reset(enemy);
}

// The fighters and the knocked and readyToDie flags are absent because they are set while running.
void CombatBehavior::Fields(sl::FieldSet& f) {
    f.Field("hitCameraShake", hitCameraShake);
    f.Field("timeScalePreset", timeScalePreset);
    f.Field("combatPlace", combatPlace);
    f.Field("attackEnable", attackEnable);
}
