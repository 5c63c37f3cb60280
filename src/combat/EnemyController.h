#pragma once
#include "platform/object/Component.h"
#include "player/PlayerState.h"

class CombatPlace;
class EnemyCombatController;
class PlayerController;

// The level's enemy titan: entered into the duel by the level referee when a combat trigger is met.
class EnemyController : public sl::Component {
public:
    sl::Ref<EnemyCombatController> enemyCombatController;
    sl::Ref<PlayerController> playerController;

    void EnterCombat(PlayerState state, CombatPlace* combatPlace, PlayerController* player, bool enemyWin);

    EnemyCombatController* CombatController() const { return enemyCombatController.Get(); }

    // What the last EnterCombat asked for.
    bool InCombat() const { return inCombat_; }
    PlayerState CombatState() const { return state_; }
    CombatPlace* Place() const { return place_.Get(); }
    bool EnemyWin() const { return enemyWin_; }

    void Fields(sl::FieldSet& f) override;

private:
    bool inCombat_ = false;
    PlayerState state_ = PlayerState::Tutorial;
    sl::Ref<CombatPlace> place_;
    bool enemyWin_ = false;
};
