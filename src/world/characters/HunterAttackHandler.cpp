/*
 * Passes the two animation events, registered by method name, straight on to the subscribers of
 * the matching Event members, keeping no state.
 */
#include "world/characters/HunterAttackHandler.h"

#include "platform/anim/AnimationEvents.h"
#include "platform/data/ComponentRegistry.h"

SL_REGISTER_COMPONENT(HunterAttackHandler);
SL_ANIMATION_EVENT(HunterAttackHandler, BeginAttack);
SL_ANIMATION_EVENT(HunterAttackHandler, CompleteAttack);

void HunterAttackHandler::BeginAttack() { OnAttackBegin.Invoke(); }
void HunterAttackHandler::CompleteAttack() { OnAttackComplete.Invoke(); }
