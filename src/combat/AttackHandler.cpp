/*
 * Passes the markers of the attack clips on to the duel. Init stores the opponent's health and the
 * damage of a blow; Hit and Kill then act on that health directly, while the other four markers
 * each raise an event for its subscribers. Disarm cuts off the blows alone: the events still fire.
 */
#include "combat/AttackHandler.h"

#include "combat/HealthHandler.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(AttackHandler);
SL_ANIMATION_EVENT(AttackHandler, Hit);
SL_ANIMATION_EVENT(AttackHandler, Kill);
SL_ANIMATION_EVENT(AttackHandler, ChargeAttack);
SL_ANIMATION_EVENT(AttackHandler, Attack);
SL_ANIMATION_EVENT(AttackHandler, AttackComplete);
SL_ANIMATION_EVENT(AttackHandler, TargetReached);

// Target and damage are set by the duel, never by the scene.
void AttackHandler::Fields(sl::FieldSet&) {}

void AttackHandler::Init(::HealthHandler* target, int damagePerBlow) {
    healthHandler.Reset(target);
    damage = damagePerBlow;
}

void AttackHandler::Disarm() { healthHandler.Reset(); }

void AttackHandler::Hit() {
    // The null check covers a marker that comes before Init or after Disarm.
    if (::HealthHandler* target = healthHandler.Get()) target->TakeDamage(damage);
}

void AttackHandler::Kill() {
    if (::HealthHandler* target = healthHandler.Get()) target->LethalDamage();
}

void AttackHandler::ChargeAttack() { OnAttackStartEvent.Invoke(); }
void AttackHandler::Attack() { OnAttackEvent.Invoke(); }
void AttackHandler::AttackComplete() { OnAttackCompleteEvent.Invoke(); }
void AttackHandler::TargetReached() { OnTargetReachedEvent.Invoke(); }
