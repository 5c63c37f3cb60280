/*
 * Registers the component and binds its single scene reference, the collecting target, by name.
 */
#include "player/PlayerCollectHandler.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(PlayerCollectHandler);

void PlayerCollectHandler::Fields(sl::FieldSet& f) { f.Field("collectingTarget", collectingTarget); }
