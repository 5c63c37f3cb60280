/*
 * Turns the player's touch on the blade into a trace record and a deadly-obstacle report to the
 * level referee, while interaction is available.
 */
#include "world/traps/SawBladeTrap.h"

#include "core/LevelReferee.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(SawBladeTrap);

void SawBladeTrap::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    world().trace().Write("trap", {{"kind", "saw"}});
    if (LevelReferee* referee = LevelReferee::Hub()) referee->DeadlyObstacleTriggered();
}
