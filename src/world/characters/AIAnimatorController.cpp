/*
 * Fires the animator triggers for a character's move, death, attack and action. All four go
 * through Trigger, which does nothing without an animator; the strings must match the trigger
 * names set up in that animator.
 */
#include "world/characters/AIAnimatorController.h"

#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(AIAnimatorController);

void AIAnimatorController::Trigger(const char* name) {
    if (sl::Animator* a = animator.Get()) a->SetTrigger(name);
}

void AIAnimatorController::PlayMoveAnimation() { Trigger("Move"); }
void AIAnimatorController::PlayDeathAnimation() { Trigger("Death"); }
void AIAnimatorController::PlayAttackAnimation() { Trigger("Attack"); }
void AIAnimatorController::PlayActionAnimation() { Trigger("Action"); }

void AIAnimatorController::Fields(sl::FieldSet& f) { f.Field("animator", animator); }
