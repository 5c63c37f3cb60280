#pragma once
#include <vector>

#include "combat/CombatStates.h"
#include "platform/object/Component.h"
#include "world/finish/LimitWall.h"

class CombatBehavior;
class CombatPlace;
class EnemyController;
class HealthHandler;
class PlayerController;

// The enemy's side of a duel: picks the behaviour for the duel's mode, connects it to the enemy's
// health and drives it every frame until the referee ends the duel.
class EnemyCombatController : public sl::Component, public ILimitWallStop {
public:
    std::vector<CombatStates> combatStates;
    sl::Ref<::HealthHandler> healthHandler;
    sl::Ref<::CombatBehavior> combatBehavior;
    sl::Ref<EnemyController> enemyController;
    bool combatEnable = false;

    ::HealthHandler* HealthHandler() const { return healthHandler.Get(); }
    ::CombatBehavior* CombatBehavior() const { return combatBehavior.Get(); }
    void StopAtLimitWall() override;

    void StartCombat(PlayerState state, PlayerController* player, EnemyController* enemy, CombatPlace* combatPlace,
                     bool enemyWin);
    void EndCombat(bool playerWin, float tapPower, float powerBoost);

    // The values of the last EndCombat.
    bool Ended() const { return ended_; }
    bool PlayerWon() const { return playerWin_; }
    float EndTapPower() const { return tapPower_; }
    float EndPowerBoost() const { return powerBoost_; }

    void Update() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void Connect(::CombatBehavior* behavior);
    void Disconnect();

    sl::Ref<::CombatBehavior> connected_;
    bool ended_ = false;
    bool playerWin_ = false;
    float tapPower_ = 0;
    float powerBoost_ = 0;
};
