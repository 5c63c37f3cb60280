/*
 * Registers a marker component that adds no fields or behaviour.
 */
#include "combat/EnemyTapTimeCombat.h"

#include "platform/data/ComponentRegistry.h"

SL_REGISTER_COMPONENT(EnemyTapTimeCombat);
