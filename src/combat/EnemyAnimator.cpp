/*
 * Turns requests for enemy moves into triggers and flags on one animator, the one currentAnimator
 * holds. Start picks the human figure's, and SetTitanAnimator later switches to the titan's.
 * Nearly all the play methods go through Trigger, for one-off moves, or Flag, for states that last
 * until they are switched off. While no animator is current, a request is dropped silently and not
 * kept for later.
 */
#include "combat/EnemyAnimator.h"

#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(EnemyAnimator);

void EnemyAnimator::Fields(sl::FieldSet& f) {
    f.Field("humanAnimator", humanAnimator);
    f.Field("titanAnimator", titanAnimator);
    f.Field("IsMove", IsMove);
    f.Field("Attack", Attack);
    f.Field("HammerAttack", HammerAttack);
    f.Field("CombatIdle", CombatIdle);
    f.Field("Hit", Hit);
    f.Field("Death", Death);
    f.Field("Floating", Floating);
    f.Field("Kick", Kick);
    f.Field("Victory", Victory);
    f.Field("DodgeCombat", DodgeCombat);
}

sl::Component::WiringFault EnemyAnimator::CheckWiring() const {
    if (!humanAnimator) return {"humanAnimator", "not set: the enemy's human figure needs an animator"};
    if (!titanAnimator) return {"titanAnimator", "not set: the enemy's titan needs an animator"};
    return {};
}

void EnemyAnimator::Start() {
    // Fills only an empty reference, so an animator chosen before Start runs is kept.
    if (!currentAnimator) currentAnimator = humanAnimator;
}

void EnemyAnimator::SetCurrentAnimator(sl::Animator* animator) { currentAnimator.Reset(animator); }

void EnemyAnimator::Trigger(const std::string& name) {
    if (sl::Animator* a = currentAnimator.Get()) a->SetTrigger(name);
}

void EnemyAnimator::Flag(const std::string& name, bool value) {
    if (sl::Animator* a = currentAnimator.Get()) a->SetBool(name, value);
}

void EnemyAnimator::PlayMoveAnimation(bool move) { Flag(IsMove, move); }

void EnemyAnimator::PlayAttackAnimation() {
    if (sl::Animator* a = currentAnimator.Get()) {
        // A hit requested just before may still be pending; clearing it keeps the flinch from
        // playing over or after the attack.
        a->ResetTrigger(Hit);
        a->SetTrigger(Attack);
    }
}

void EnemyAnimator::PlayHammerAttackAnimation() { Trigger(HammerAttack); }
void EnemyAnimator::PlayCombatIdleAnimation() { Trigger(CombatIdle); }
void EnemyAnimator::PlayDodgeCombatAnimation() { Trigger(DodgeCombat); }
void EnemyAnimator::PlayHitAnimation() { Trigger(Hit); }
// Only the target changes: flags already set on the human animator are not carried over, so end a
// lasting state such as IsMove before the switch.
void EnemyAnimator::SetTitanAnimator() { currentAnimator = titanAnimator; }
void EnemyAnimator::PlayDeathAnimation() { Trigger(Death); }
void EnemyAnimator::PlayFloatingAnimation() { Trigger(Floating); }

void EnemyAnimator::PlayKickAnimation() {
    if (sl::Animator* a = currentAnimator.Get()) {
        a->ResetTrigger(Kick);
        a->SetTrigger(Kick);
    }
}

void EnemyAnimator::PlayVictoryAnimation() { Trigger(Victory); }
// Stays on until called again with false, unlike the trigger moves. The name is a literal, so it
// cannot be changed through Fields.
void EnemyAnimator::PlayStunnedAnimation(bool play) { Flag("Stunned", play); }
void EnemyAnimator::PlayKnockdownAnimation() { Trigger("Knockdown"); }
void EnemyAnimator::PlayAwakeAnimation() { Trigger("Awake"); }
void EnemyAnimator::PlayJumpAttackAnimation() { Trigger("JumpAttack"); }
void EnemyAnimator::PlayGrabAnimation() { Trigger("Grab"); }
void EnemyAnimator::PlayKneelAnimation() { Trigger("Kneel"); }
void EnemyAnimator::PlayHeadTrim(bool play) { Flag("HeadTrim", play); }
void EnemyAnimator::PlayHeadHit() { Trigger("HeadHit"); }
