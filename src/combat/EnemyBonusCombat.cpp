/*
 * Starting this side of the duel only clears a flag and plays the grab animation. The first
 * HealthOver after that cuts the titan's head and reports a player win to the referee, and further
 * ones are ignored until the next start.
 */
#include "combat/EnemyBonusCombat.h"

#include "combat/EnemyAnimator.h"
#include "combat/EnemyController.h"
#include "core/LevelReferee.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "world/characters/CollosalTitan.h"

SL_REGISTER_COMPONENT(EnemyBonusCombat);

void EnemyBonusCombat::Fields(sl::FieldSet& f) {
    CombatBehavior::Fields(f);
    f.Field("collosalTitan", collosalTitan);
}

sl::Component::WiringFault EnemyBonusCombat::CheckWiring() const {
    if (!collosalTitan) return {"collosalTitan", "not set: the finish has no head to cut"};
    return {};
}

void EnemyBonusCombat::StartCombat(PlayerController* player, EnemyController* enemy, bool /*enemyWin*/) {
    CombatBehavior::StartCombat(player, enemy);
    over_ = false;
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) anim->PlayGrabAnimation();
}

void EnemyBonusCombat::HealthOver() {
    // The enemy's health is never touched in this mode, but a later damage event would land here.
    if (over_) return;
    // Set before the calls below, so a HealthOver raised again from inside either of them returns
    // at once.
    over_ = true;
    if (::CollosalTitan* titan = collosalTitan.Get()) titan->CutHead(Player(), false);
    if (LevelReferee* referee = LevelReferee::Hub()) referee->CombatComplete(true);
}
