#pragma once
#include <functional>
#include <string>
#include <vector>

#include "combat/CombatBehavior.h"
#include "platform/object/Math.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Curve.h"
#include "player/SwipeData.h"

namespace sl {
class FieldSet;
}
class ActionHandler;
class AttackHandler;

// One jump of the finishing sequence, from a place of the chain to the next.
struct Moves {
    std::string Description;
    sl::Curve Curve;
    float Duration = 1;

    void Fields(sl::FieldSet& f);
};

// The player's side of the bonus finish: a numbered sequence of steps over a chain of places
// around a colossal titan. Each step does its work and the next one starts when a jump lands, an
// attack animation ends, or the player taps or swipes in one of the slowed windows. It cannot be
// lost; every tap raises the reward multiplier, and at the end the titan's head comes off.
class PlayerBonusCombat : public CombatBehavior {
public:
    static constexpr int kLastStep = 16;
    static constexpr int kMoveCount = 10;
    static constexpr float kWindowTimeScale = 0.3f;  // the game while a tap or swipe window is open
    static constexpr float kCutDelay = 1.3f;         // seconds of game time from the last cut to the kill
    static constexpr float kFallTime = 1.5f;         // seconds of game time to watch the body fall

    sl::Ref<::ActionHandler> actionHandler;
    sl::Ref<::AttackHandler> attackHandler;  // not armed: the sequence deals no damage of its own
    std::vector<Moves> moves;
    float knockdownDuration = 4;
    sl::Ref<CameraShakePreset> slashCameraShake;
    int targetAction = 0;
    float multiplierStep = 2;
    float multiplier = 1;
    float attackCooldown = 0.2f;
    float time = 0;  // real time since the last final-phase blow

    using CombatBehavior::StartCombat;
    void StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) override;
    void UpdateBehavior() override;
    void EndCombat(bool playerWin, float tapPower, float powerBoost) override;
    void Hit(int /*health*/, int /*maxHealth*/) override {}
    void HealthOver() override {}

    void SwitchAction();
    void PlayAction00();
    void PlayAction01();
    void PlayAction02();
    void PlayAction03();
    void PlayAction04();
    void PlayAction05();
    void PlayAction06();
    void PlayAction07();
    void PlayAction08();
    void PlayAction09();
    void PlayAction10();
    void PlayAction11();
    void PlayAction12();
    void PlayAction13();
    void PlayAction14();
    void PlayAction15();
    void PlayAction16();
    void ActionHandler_ActionComplete();
    void InputSystem_MouseDown();
    void InputSystem_Swipe(SwipeData data);
    void Attack();
    void MakeAttackEffect();
    void SendError();
    void MoveTo(const sl::Vec3& targetPlace, const sl::Quat& targetRotation, float duration, const sl::Curve& moveCurve,
                std::function<void()> callback);
    void KillBoss();

    // Which windows are open, for the display and for tests.
    bool TapWindowOpen() const { return tapWindow_; }
    bool SwipeWindowOpen() const { return swipeWindow_; }
    bool FinalPhase() const { return finalPhase_; }

    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    sl::Routine DeathTimerRoutine();
    void PlayMove(int index);
    void AdvancePlace();
    void ChangeCamera();
    void SetTimeScale(float scale);
    void ShowMultiplier();
    void ListenToTaps(bool listen);
    void ListenToSwipes(bool listen);
    void ListenToFinalTaps(bool listen);
    void ListenToActions(bool listen);

    sl::Ref<::ActionHandler> listenedActions_;
    bool tapWindow_ = false;
    bool swipeWindow_ = false;
    bool finalPhase_ = false;
};
