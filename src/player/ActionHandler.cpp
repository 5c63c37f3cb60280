/*
 * Passes the ActionComplete animation event on to the listeners of OnActionCompleteEvent.
 */
#include "player/ActionHandler.h"

#include "platform/anim/AnimationEvents.h"
#include "platform/data/ComponentRegistry.h"

SL_REGISTER_COMPONENT(ActionHandler);
SL_ANIMATION_EVENT(ActionHandler, ActionComplete);

void ActionHandler::ActionComplete() { OnActionCompleteEvent.Invoke(); }
