/*
 * Gives the enemy's other code one place to ask for animations by meaning, without knowing which
 * figure is on show. The caller picks a method, the method picks a parameter name, and
 * currentAnimator decides which figure receives it.
 */
#pragma once
#include <string>

#include "platform/object/Component.h"

namespace sl {
class Animator;
}

// The only code that talks to the enemy's two animators: the human figure's until the enemy turns
// into a titan, the titan's from then on.
class EnemyAnimator : public sl::Component {
public:
    sl::Ref<sl::Animator> humanAnimator;
    sl::Ref<sl::Animator> titanAnimator;
    // Not registered in Fields: it is null until Start or one of the two setters fills it, so
    // CurrentAnimator may return null.
    sl::Ref<sl::Animator> currentAnimator;
    // These names must match parameters in the animators. A name used by both figures has to exist
    // in both, since the same string is sent to either.
    std::string IsMove = "IsMove";
    std::string Attack = "Attack";
    std::string HammerAttack = "HammerAttack";
    std::string CombatIdle = "CombatIdle";
    std::string Hit = "Hit";
    std::string Death = "Death";
    std::string Floating = "Floating";
    std::string Kick = "Kick";
    std::string Victory = "Victory";
    std::string DodgeCombat = "DodgeCombat";

    sl::Animator* CurrentAnimator() const { return currentAnimator.Get(); }
    void SetCurrentAnimator(sl::Animator* animator);

    void PlayMoveAnimation(bool move);
    void PlayAttackAnimation();
    void PlayHammerAttackAnimation();
    void PlayCombatIdleAnimation();
    void PlayDodgeCombatAnimation();
    void PlayHitAnimation();
    void SetTitanAnimator();
    void PlayDeathAnimation();
    void PlayFloatingAnimation();
    void PlayKickAnimation();
    void PlayVictoryAnimation();
    void PlayStunnedAnimation(bool play);
    void PlayKnockdownAnimation();
    void PlayAwakeAnimation();
    void PlayJumpAttackAnimation();
    void PlayGrabAnimation();
    void PlayKneelAnimation();
    void PlayHeadTrim(bool play);
    void PlayHeadHit();

    void Start() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void Trigger(const std::string& name);
    void Flag(const std::string& name, bool value);
};
