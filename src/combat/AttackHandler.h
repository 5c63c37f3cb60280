#pragma once
#include "core/Event.h"
#include "platform/object/Component.h"

class HealthHandler;

// The relay through which a blow lands. It sits on a fighter's model beside the animator, whose
// attack clips call its operations from their event markers; armed by a duel behaviour with the
// opponent's health and the damage of one blow. Unarmed (a duel lost in advance) it deals nothing.
class AttackHandler : public sl::Component {
public:
    Event<> OnAttackStartEvent;
    Event<> OnAttackEvent;
    Event<> OnAttackCompleteEvent;
    Event<> OnTargetReachedEvent;
    int damage = 0;
    sl::Ref<::HealthHandler> healthHandler;

    void Init(::HealthHandler* target, int damagePerBlow);
    // Clears the target, so later markers deal nothing.
    void Disarm();
    bool Armed() const { return healthHandler.Get() != nullptr; }

    // Called from the clips' markers.
    void Hit();
    void Kill();
    void ChargeAttack();
    void Attack();
    void AttackComplete();
    void TargetReached();

    void Fields(sl::FieldSet& f) override;
};
