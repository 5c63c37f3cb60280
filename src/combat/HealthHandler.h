#pragma once
#include "core/Event.h"
#include "platform/object/Component.h"

class CombatBehavior;

// A fighter's health (the player and each enemy carry one). Every damage raises the change event,
// and every damage that leaves nothing raises the over event too; receivers that must react once
// guard themselves.
class HealthHandler : public sl::Component {
public:
    Event<int, int> OnHealthChangedEvent;  // (health left, maxHealth)
    Event<> OnHealthOver;
    int maxHealth = 100;
    int health = 100;

    int Health() const { return health; }
    int MaxHealth() const { return maxHealth; }

    void TakeDamage(int damage);
    // Empties the health at once; the change event is not raised, so a display keeps its value.
    void LethalDamage();

    // Routes this fighter's blows and its end to the behaviour now fighting for it.
    void Listen(::CombatBehavior* behavior);
    void StopListening(::CombatBehavior* behavior);

    void Start() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;
};
