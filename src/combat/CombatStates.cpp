/*
 * Binds one map entry's mode and behaviour to its data.
 */
#include "combat/CombatStates.h"

#include "combat/CombatBehavior.h"
#include "platform/data/FieldSet.h"

void CombatStates::Fields(sl::FieldSet& f) {
    PlayerStateField(f, "State", State);
    f.Field("Behavior", Behavior);
}
