#pragma once
#include <vector>

#include "combat/CombatBehavior.h"

class AttackHandler;

// The player's side of the tap duel: taps strike in pairs with a short pause after each pair; the
// blow that empties the enemy's health is a heavy one, stressed by slow motion.
class PlayerTapCombat : public CombatBehavior {
public:
    static constexpr float kSlowMotionDelay = 0.4f;  // seconds of game time after the killing tap

    std::vector<sl::Ref<AttackHandler>> attackHandlers;
    int damage = 25;
    float delayToNextAttack = 0.1f;
    float timer = 0;
    int attackCount = 0;

    using CombatBehavior::StartCombat;
    void StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) override;
    void UpdateBehavior() override;
    void EndCombat(bool playerWin, float tapPower, float powerBoost) override;
    void Hit(int health, int maxHealth) override;
    void HealthOver() override;

    void DetectAttack();
    void Attack();
    void Die();

    // The killing blow has been started and not yet struck.
    bool KillingBlowPending() const { return killingBlow_ && !over_; }

    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void HitFeedback();

    bool enemyWin_ = false;
    bool killingBlow_ = false;
    bool over_ = false;
};
