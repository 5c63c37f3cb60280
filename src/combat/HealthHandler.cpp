/*
 * Keeps a fighter's health and reports changes through two events, which Listen connects to the
 * fighter's current behaviour. Start fills the health, and TakeDamage raises the change event
 * before the over event, so a display is updated before the end is handled.
 */
#include "combat/HealthHandler.h"

#include <algorithm>

#include "combat/CombatBehavior.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(HealthHandler);

void HealthHandler::Listen(::CombatBehavior* behavior) {
    OnHealthChangedEvent.Subscribe(behavior, &::CombatBehavior::Hit);
    OnHealthOver.Subscribe(behavior, &::CombatBehavior::HealthOver);
}

void HealthHandler::StopListening(::CombatBehavior* behavior) {
    OnHealthChangedEvent.Unsubscribe(behavior, &::CombatBehavior::Hit);
    OnHealthOver.Unsubscribe(behavior, &::CombatBehavior::HealthOver);
}

void HealthHandler::Fields(sl::FieldSet& f) { f.Field("maxHealth", maxHealth); }

sl::Component::WiringFault HealthHandler::CheckWiring() const {
    if (maxHealth <= 0) return {"maxHealth", "must be above 0: the fighter would fall to the first blow"};
    return {};
}

void HealthHandler::Start() { health = maxHealth; }

void HealthHandler::TakeDamage(int damage) {
    // Widened so a huge damage cannot wrap around the subtraction.
    const long long left = static_cast<long long>(health) - damage;
    // The upper bound is kept at 0 or more because clamp needs ordered limits. With 5 health, 19
    // damage gives -14, stored as 0; with 90 of 100, a damage of -20 stops at 100.
    health = static_cast<int>(std::clamp<long long>(left, 0, std::max(maxHealth, 0)));
    OnHealthChangedEvent.Invoke(health, maxHealth);
    if (health <= 0) {
        health = 0;
        OnHealthOver.Invoke();
    }
}

void HealthHandler::LethalDamage() {
    health = 0;
    OnHealthOver.Invoke();
}
