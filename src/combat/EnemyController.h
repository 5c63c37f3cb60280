#pragma once
#include "platform/object/Component.h"
#include "player/PlayerState.h"

class CombatPlace;
class EnemyAnimator;
class EnemyCombatController;
class EnemyMovement;
class EnemyTransformation;
class EnemyVfxManager;
class PlayerController;

// Root of the level's one enemy: a human figure that, when the duel begins, walks onto its place,
// turns into a titan of the player's size and starts its side of the duel.
class EnemyController : public sl::Component {
public:
    static constexpr float kTransformDelay = 0.3f;  // seconds of game time between arrival and titan

    sl::Ref<EnemyAnimator> enemyAnimator;
    sl::Ref<::EnemyMovement> enemyMovement;
    sl::Ref<EnemyCombatController> enemyCombatController;
    sl::Ref<::EnemyTransformation> enemyTransformation;
    sl::Ref<EnemyVfxManager> vfxManager;
    sl::Ref<PlayerController> playerController;

    EnemyAnimator* Animator() const { return enemyAnimator.Get(); }
    ::EnemyMovement* EnemyMovement() const { return enemyMovement.Get(); }
    EnemyCombatController* CombatController() const { return enemyCombatController.Get(); }
    ::EnemyTransformation* EnemyTransformation() const { return enemyTransformation.Get(); }
    EnemyVfxManager* VfxManager() const { return vfxManager.Get(); }

    void EnterCombat(PlayerState state, CombatPlace* combatPlace, PlayerController* player, bool enemyWin);
    // The second half of the entrance, once the walk has ended.
    void StartCombat(PlayerState state, CombatPlace* combatPlace, bool enemyWin);

    // What the last EnterCombat asked for.
    bool InCombat() const { return inCombat_; }
    PlayerState CombatState() const { return state_; }
    CombatPlace* Place() const { return place_.Get(); }
    bool EnemyWin() const { return enemyWin_; }

    void Start() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void BecomeTitan(PlayerState state, CombatPlace* combatPlace, bool enemyWin);

    bool inCombat_ = false;
    PlayerState state_ = PlayerState::Tutorial;
    sl::Ref<CombatPlace> place_;
    bool enemyWin_ = false;
};
