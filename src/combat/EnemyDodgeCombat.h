#pragma once
#include "combat/CombatBehavior.h"
#include "platform/routine/Routine.h"

namespace sl {
class TrailRenderer;
}
class AttackHandler;

// The enemy's side of the dodge duel: a series of hammer blows, each aimed at the place the
// player stands on when it is raised; after the series a stun in which the player may strike.
// Beaten, it lies knocked down for a while, and every blow then raises the reward multiplier; the
// first blow after that time kills it.
class EnemyDodgeCombat : public CombatBehavior {
public:
    static constexpr float kTurnTime = 0.2f;      // seconds to face the aim
    static constexpr float kRecoverDelay = 1.0f;  // seconds between waking up and the next series

    sl::Ref<AttackHandler> attackHandler;
    sl::Ref<sl::TrailRenderer> attackTrail;
    int damage = 50;
    int maxAttackCount = 2;
    float stunDuration = 2;
    float knockdownDuration = 4;
    sl::Ref<CameraShakePreset> groundShakePreset;
    sl::Ref<::CombatPlace> attackPlace;
    int attackCount = 0;
    float multiplierCounter = 1;
    float multiplierStep = 1.2f;
    bool enemyWin = false;

    using CombatBehavior::StartCombat;
    void StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) override;
    void UpdateBehavior() override;
    void EndCombat(bool playerWin, float tapPower, float powerBoost) override;
    void Hit(int health, int maxHealth) override;
    void HealthOver() override;

    void Attack();
    void AttackHandler_AttackStart();
    void AttackHandler_Attack();
    void AttackHandler_AttackComplete();
    void AttackHandler_TargetReached();
    void StunStatus();
    void CancelStunStatus();
    void Die();

    bool Stunned() const { return stunned_; }
    bool Dead() const { return dead_; }

    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    sl::Routine StatusTimerRoutine();
    sl::Routine DeathTimerRoutine();
    CombatBehavior* PlayerSide() const;
    void Subscribe();
    void Unsubscribe();

    sl::Ref<AttackHandler> subscribed_;
    bool stunned_ = false;
    bool dead_ = false;
    bool ended_ = false;
};
