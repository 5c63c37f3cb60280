#pragma once
#include "combat/CombatBehavior.h"

namespace sl {
class Rigidbody;
}
class AttackHandler;

// The enemy's side of the tap duel: strikes back on a fixed rhythm; beaten, it is thrown down the
// finish line, as far as the player's tap power and power upgrade carry it, and falls limp.
class EnemyTapCombat : public CombatBehavior {
public:
    static constexpr float kSlowMotionDelay = 0.4f;  // seconds of game time after a killing attack
    static constexpr float kMinTapPower = 0.3f;      // a weaker finish still throws this far
    static constexpr float kLevelEndDelay = 2.0f;    // seconds of game time after the throw ends

    sl::Ref<AttackHandler> attackHandler;
    float delayToNextAttack = 2;
    int damage = 19;
    float minPushDistance = 50;
    float pushSpeed = 5;
    sl::Ref<sl::Rigidbody> rigidbodyHips;
    float ragdollForce = 200;
    float timer = 0;

    using CombatBehavior::StartCombat;
    void StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) override;
    void StopActions() override;
    void UpdateBehavior() override;
    void EndCombat(bool playerWin, float tapPower, float powerBoost) override;
    void Hit(int health, int maxHealth) override;
    void HealthOver() override;

    void DefineNextAttack();
    void Attack();
    void Die();
    void PushToFinishLine(float tapPower, float powerBoost);
    void ActivateRagdoll(float additionalForce);

    // Where the throw is headed (valid once it has started).
    float ThrowDistance() const { return throwDistance_; }
    bool Thrown() const { return thrown_; }

    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void EndLevelLater();

    bool over_ = false;
    bool thrown_ = false;
    float throwDistance_ = 0;
};
