/*
 * Leads the enemy into a duel in timed steps. EnterCombat records the request and starts the walk,
 * whose completion calls StartCombat; that plays the transformation effect and, after
 * kTransformDelay, BecomeTitan swaps size and animator and hands over to EnemyCombatController.
 * The mode, place and enemyWin travel through the steps as arguments, while the player is kept in
 * playerController for the last one.
 */
#include "combat/EnemyController.h"

#include "combat/CombatPlace.h"
#include "combat/EnemyAnimator.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyMovement.h"
#include "combat/EnemyVfxManager.h"
#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/Transform.h"
#include "player/PlayerController.h"
#include "transformation/EnemyTransformation.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationModel.h"

SL_REGISTER_COMPONENT(EnemyController);

void EnemyController::Fields(sl::FieldSet& f) {
    f.Field("enemyAnimator", enemyAnimator);
    f.Field("enemyMovement", enemyMovement);
    f.Field("enemyCombatController", enemyCombatController);
    f.Field("enemyTransformation", enemyTransformation);
    f.Field("vfxManager", vfxManager);
}

// Only the parts the entrance depends on are required. enemyTransformation and vfxManager may stay
// empty: their uses are null-checked, and the enemy then fights without the size change or the
// effect.
sl::Component::WiringFault EnemyController::CheckWiring() const {
    if (!enemyCombatController) return {"enemyCombatController", "not set: the enemy cannot fight without it"};
    if (!enemyAnimator) return {"enemyAnimator", "not set: the enemy cannot be animated without it"};
    if (!enemyMovement) return {"enemyMovement", "not set: the enemy cannot walk onto its place without it"};
    return {};
}

void EnemyController::Start() {
    // The track may hold the enemy under a group; its walk and throw are in world space.
    if (transform().parent()) transform().SetParent(nullptr, true);
}

// The request is stored before the walk begins, so InCombat and the other getters already answer
// for the new duel while the enemy is still on its way.
void EnemyController::EnterCombat(PlayerState state, CombatPlace* combatPlace, PlayerController* player,
                                  bool enemyWin) {
    inCombat_ = true;
    state_ = state;
    place_.Reset(combatPlace);
    enemyWin_ = enemyWin;
    playerController.Reset(player);
    if (EnemyAnimator* anim = enemyAnimator.Get()) anim->PlayMoveAnimation(true);
    ::EnemyMovement* walk = enemyMovement.Get();
    // With nothing to walk with or nowhere to go, the entrance skips straight to its second half,
    // so the duel still starts.
    if (!walk || !combatPlace) {
        StartCombat(state, combatPlace, enemyWin);
        return;
    }
    // The callback runs after this call has returned, so it holds references and resolves them on
    // arrival; if the enemy no longer resolves by then, nothing happens.
    const sl::Ref<EnemyController> self(this);
    const sl::Ref<CombatPlace> place(combatPlace);
    walk->MoveToTarget(combatPlace->Position(), [self, place, state, enemyWin] {
        if (EnemyController* e = self.Get()) e->StartCombat(state, place.Get(), enemyWin);
    });
}

void EnemyController::StartCombat(PlayerState state, CombatPlace* combatPlace, bool enemyWin) {
    if (EnemyAnimator* anim = enemyAnimator.Get()) anim->PlayMoveAnimation(false);
    if (EnemyVfxManager* vfx = vfxManager.Get()) vfx->PlayTransformationVfx();
    const sl::Ref<CombatPlace> place(combatPlace);
    Routines::WaitAndDo(this, kTransformDelay,
                        [this, state, place, enemyWin] { BecomeTitan(state, place.Get(), enemyWin); });
}

// The size and the titan animator are set before the combat side starts, because the behaviours
// play their opening animation inside their own StartCombat and need the final animator in place.
void EnemyController::BecomeTitan(PlayerState state, CombatPlace* combatPlace, bool enemyWin) {
    if (::EnemyTransformation* looks = enemyTransformation.Get()) {
        PlayerController* player = playerController.Get();
        // Each link from player to titan graphics may be missing; a null anywhere carries through
        // to gfx and selects minScale below.
        const ::TransformationController* forms = player ? player->TransformationController() : nullptr;
        const TransformationModel* model = forms ? forms->TitanModel() : nullptr;
        const sl::Transform* gfx = model ? model->Gfx() : nullptr;
        // A hunter has no titan graphics: the enemy keeps the size it was given for that level.
        looks->SetTitanForm(gfx ? gfx->localScale() : looks->minScale, enemyWin);
    }
    if (EnemyAnimator* anim = enemyAnimator.Get()) anim->SetTitanAnimator();
    if (EnemyCombatController* side = enemyCombatController.Get()) {
        side->StartCombat(state, playerController.Get(), this, combatPlace, enemyWin);
    }
}
