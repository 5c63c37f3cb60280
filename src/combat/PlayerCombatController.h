#pragma once
#include <vector>

#include "combat/CombatStates.h"
#include "platform/object/Component.h"
#include "player/PlayerCombatSide.h"
#include "player/PlayerState.h"

class CombatBehavior;
class CombatPlace;
class EnemyController;
class HealthHandler;
class PlayerController;

// The player's side of a duel: prepared by the level referee when a combat trigger is met, started
// by the player's state machine once the runner stands on its place, ended by the referee. It keeps
// the tap power meter, which decides how far a beaten enemy flies, and the multiplier of a duel.
class PlayerCombatController : public sl::Component, public IPlayerCombat {
public:
    std::vector<CombatStates> combatStates;
    sl::Ref<::HealthHandler> healthHandler;
    float tapPowerIncreaseSpeed = 20;
    float tapPowerDeacreaseSpedd = 1;
    float maxTapPower = 1;
    bool combatStateEnable = false;
    sl::Ref<CombatBehavior> combatBehavior;
    sl::Ref<EnemyController> enemyController;
    sl::Ref<PlayerController> playerController;
    float tapPower = 0;
    float multiplier = 1;
    bool enemyWin = false;

    void Init(PlayerState state, PlayerController* player, EnemyController* enemy, CombatPlace* combatPlace,
              bool enemyWin);
    void StartCombat() override;
    void EndCombat(bool playerWin);
    void DetectTapPower();
    void UpdateTapPowerBar();

    ::CombatBehavior* Behavior() const { return combatBehavior.Get(); }
    ::HealthHandler* HealthHandler() const { return healthHandler.Get(); }
    float TapPower() const { return tapPower; }
    float Multiplier() const { return multiplier; }
    void SetMultiplier(float value) { multiplier = value; }
    bool CombatStateEnable() const { return combatStateEnable; }
    void SetCombatStateEnable(bool enable) { combatStateEnable = enable; }

    // What the last Init prepared (the mode and the place of the duel).
    PlayerState CombatState() const { return state_; }
    CombatPlace* Place() const { return place_.Get(); }
    bool Prepared() const { return prepared_; }

    void Update() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void Connect(::CombatBehavior* behavior);
    void Disconnect();

    PlayerState state_ = PlayerState::Tutorial;
    sl::Ref<CombatPlace> place_;
    sl::Ref<::CombatBehavior> connected_;
    bool prepared_ = false;
};
