#pragma once
#include "core/Event.h"
#include "platform/object/Component.h"

// On the hunter's animated model: the strike animation's events, raised to the hunter.
class HunterAttackHandler : public sl::Component {
public:
    Event<> OnAttackComplete;
    Event<> OnAttackBegin;
    void BeginAttack();
    void CompleteAttack();
};
