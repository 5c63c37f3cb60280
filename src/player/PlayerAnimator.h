#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace sl {
class Animator;
}
class PlayerVfxManager;

// The only code that talks to the character's animator: the move flag, the run style of the
// current form (a short blend of the float MoveType) and the named one-shot animations.
class PlayerAnimator : public sl::Component {
public:
    sl::Ref<sl::Animator> animator;  // replaced on every transformation
    sl::Ref<PlayerVfxManager> vfxManager;
    int animationNonRepeatCount = 1;
    std::string MoveType = "MoveType";  // animator float: run style of the form
    std::string IsMove = "IsMove";      // animator bool: the character runs

    sl::Animator* Animator() const { return animator.Get(); }

    // --- state ---
    void EnableMovement(bool enable);
    // Switches to the new form's animator, carrying the move flag over.
    void SetAnimator(sl::Animator* newAnimator);
    // Blends MoveType from its current value to moveType over 0.2 s of game time.
    void PlayMoveAnimation(float moveType);
    bool IsMoving() const { return move; }

    // --- one-shots ---
    void PlayAttackAnimation();
    void PlayCombatIdleAnimation();
    void PlayHitAnimation();
    void PlayDeathAnimation();
    // One of "DuoAttack", "SmashAttack", "ShoulderAttack", never one of the recent picks.
    void PlayDestructionAnimation();
    void PlaySpreadAttack();
    void PlayDropKickAnimation();
    void PlayHeavyAttack();
    // "BladeFury" or "Whirl" at even odds, with the matching effect and sound.
    void PlaySlashAnimation();
    void PlayBladeFuryAnimation();
    void PlayWhirlAnimation();
    void PlayWhirlChargeAnimation();
    void PlayHitOnRunAnimation();
    void PlayCatchHumanAnimation();
    void PlaySwingAnimation(bool play);
    void PlayFastSwingAnimation(bool play);
    void PlayJumpAnimation();
    void PlayKnockdownAnimation();
    void PlayKickAnimation();
    void PlayFlipAnimation();
    void PlayRightFlipAnimation();
    void PlayBackFlipAnimation();
    void PlaySlashComboAnimation();
    void PlaySwordAttack();
    void PlayCutComboAnimation();

    const std::vector<std::string>& AnimationPool() const { return animationPool; }
    const std::vector<std::string>& AnimationUtiliziedPool() const { return animationUtiliziedPool; }

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    static constexpr float kMoveBlendTime = 0.2f;

    void Trigger(const char* name);
    void Flag(const char* name, bool value);
    void PlayBladeFuryEffects();
    void PlayWhirlEffects();
    sl::Routine MoveBlend(float target);

    std::vector<std::string> animationPool;
    std::vector<std::string> animationUtiliziedPool;
    sl::RoutineHandle lerpRoutine;
    bool move = false;
};
