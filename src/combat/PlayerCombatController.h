#pragma once
#include "platform/object/Component.h"
#include "player/PlayerState.h"

class CombatPlace;
class EnemyController;
class PlayerController;

// The player's side of a duel: prepared by the level referee when a combat trigger is met, started
// by the player's state machine once the runner stands on its place, ended by the referee. It also
// keeps the reward multiplier earned in a duel and the tap power meter.
class PlayerCombatController : public sl::Component {
public:
    float tapPowerIncreaseSpeed = 20;
    float tapPowerDeacreaseSpedd = 1;
    float maxTapPower = 1;
    bool combatStateEnable = false;
    sl::Ref<EnemyController> enemyController;
    sl::Ref<PlayerController> playerController;
    float tapPower = 0;
    float multiplier = 1;
    bool enemyWin = false;

    void Init(PlayerState state, PlayerController* player, EnemyController* enemy, CombatPlace* combatPlace,
              bool enemyWin);
    void StartCombat();
    void EndCombat(bool playerWin);

    float TapPower() const { return tapPower; }
    float Multiplier() const { return multiplier; }
    void SetMultiplier(float value) { multiplier = value; }
    bool CombatStateEnable() const { return combatStateEnable; }
    void SetCombatStateEnable(bool enable) { combatStateEnable = enable; }

    // What the last Init prepared (the mode and the place of the duel).
    PlayerState CombatState() const { return state_; }
    CombatPlace* Place() const { return place_.Get(); }
    bool Prepared() const { return prepared_; }

    void Fields(sl::FieldSet& f) override;

private:
    PlayerState state_ = PlayerState::Tutorial;
    sl::Ref<CombatPlace> place_;
    bool prepared_ = false;
};
