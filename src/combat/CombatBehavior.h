#pragma once
#include "platform/object/Component.h"

class CameraShakePreset;
class CombatUI;
class CombatPlace;
class EnemyController;
class PlayerController;
class TimeScalePreset;

// One side of one duel mode. Each mode has a behaviour for the player's side and one for the
// enemy's; both run at once, driven by their fighter's combat controller.
class CombatBehavior : public sl::Component {
public:
    sl::Ref<CameraShakePreset> hitCameraShake;
    sl::Ref<::TimeScalePreset> timeScalePreset;
    sl::Ref<::CombatPlace> combatPlace;
    sl::Ref<PlayerController> playerController;
    sl::Ref<EnemyController> enemyController;
    bool attackEnable = false;
    bool knocked = false;
    bool readyToDie = false;

    CameraShakePreset* HitCameraShake() const { return hitCameraShake.Get(); }
    void SetHitCameraShake(CameraShakePreset* preset);
    ::TimeScalePreset* TimeScalePreset() const { return timeScalePreset.Get(); }
    void SetTimeScalePreset(::TimeScalePreset* preset);
    ::CombatPlace* CombatPlace() const { return combatPlace.Get(); }
    void SetCombatPlace(::CombatPlace* place);
    PlayerController* Player() const { return playerController.Get(); }
    EnemyController* Enemy() const { return enemyController.Get(); }
    bool AttackEnable() const { return attackEnable; }
    void SetAttackEnable(bool v) { attackEnable = v; }
    bool Knocked() const { return knocked; }
    void SetKnocked(bool v) { knocked = v; }
    bool ReadyToDie() const { return readyToDie; }
    void SetReadyToDie(bool v) { readyToDie = v; }

    virtual void StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin);
    virtual void StartCombat(PlayerController* player, EnemyController* enemy);
    virtual void StopActions() {}
    virtual void UpdateBehavior() = 0;
    virtual void EndCombat(bool playerWin, float tapPower, float powerBoost) = 0;
    virtual void Hit(int health, int maxHealth) = 0;
    virtual void HealthOver() = 0;

    void Fields(sl::FieldSet& f) override;

protected:
    // The duel display of the services scene; null when no screen registry is loaded (tests).
    static CombatUI* Display();
    CombatBehavior() = default;
};
