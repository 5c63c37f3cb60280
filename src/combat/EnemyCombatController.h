#pragma once
#include "platform/object/Component.h"

class EnemyController;

// The enemy's side of a duel; ended by the level referee with the player's tap power and power
// boost, which decide how far a beaten enemy is thrown.
class EnemyCombatController : public sl::Component {
public:
    sl::Ref<EnemyController> enemyController;
    bool combatEnable = false;

    void EndCombat(bool playerWin, float tapPower, float powerBoost);

    // The values of the last EndCombat.
    bool Ended() const { return ended_; }
    bool PlayerWon() const { return playerWin_; }
    float EndTapPower() const { return tapPower_; }
    float EndPowerBoost() const { return powerBoost_; }

    void Fields(sl::FieldSet& f) override;

private:
    bool ended_ = false;
    bool playerWin_ = false;
    float tapPower_ = 0;
    float powerBoost_ = 0;
};
