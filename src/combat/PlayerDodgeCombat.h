#pragma once
#include <vector>

#include "combat/CombatBehavior.h"
#include "platform/object/Math.h"
#include "player/SwipeData.h"

class AttackHandler;

// The player's side of the dodge duel: swipes jump between the arena's places to get out from
// under the hammer; while the enemy is stunned or knocked down, taps strike instead.
class PlayerDodgeCombat : public CombatBehavior {
public:
    std::vector<sl::Ref<AttackHandler>> attackHandlers;
    float dodgeTime = 0.5f;
    int damage = 25;
    bool dodgeEnable = false;
    float delayToAttack = 0.2f;
    float attackTimer = 0;

    using CombatBehavior::StartCombat;
    void StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) override;
    void UpdateBehavior() override;
    void EndCombat(bool playerWin, float tapPower, float powerBoost) override;
    void Hit(int health, int maxHealth) override;
    void HealthOver() override;

    void InputSystem_Swipe(SwipeData swipe);
    void Dodge(const sl::Vec3& targetPosition, const sl::Quat& targetRotation);
    void DodgeStartCallback();
    void DodgeEndCallback();
    void DetectAttack();
    void Die();

    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void Unsubscribe();
    bool RivalKnocked() const;

    bool subscribed_ = false;
    bool over_ = false;
};
