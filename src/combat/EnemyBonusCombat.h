#pragma once
#include "combat/CombatBehavior.h"

class CollosalTitan;

// The enemy's side of the bonus finish: the titan takes its grab pose and waits; the player's
// sequence does everything else and, at its end, calls HealthOver, which cuts the head.
class EnemyBonusCombat : public CombatBehavior {
public:
    sl::Ref<::CollosalTitan> collosalTitan;

    using CombatBehavior::StartCombat;
    void StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) override;
    void UpdateBehavior() override {}
    void EndCombat(bool /*playerWin*/, float /*tapPower*/, float /*powerBoost*/) override {}
    void Hit(int /*health*/, int /*maxHealth*/) override {}
    void HealthOver() override;

    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    bool over_ = false;
};
