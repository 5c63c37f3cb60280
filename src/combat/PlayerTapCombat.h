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
    // Damage per blow in each titan form (first entry: form 1); empty, or a form past its end, takes
    // the last entry or damage. A bigger titan hits harder, so growing wins duels.
    std::vector<int> formDamage;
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

    // Damage of one blow in the duel now running (by the form the player entered it in).
    int BlowDamage() const { return blow_; }
    int DamageForForm(int form) const;

    // The killing blow has been started and not yet struck.
    bool KillingBlowPending() const { return killingBlow_ && !over_; }

    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void HitFeedback();

    bool enemyWin_ = false;
    int blow_ = 25;
    bool killingBlow_ = false;
    bool over_ = false;
};
