/*
 * While interaction is available, a player's touch runs the shared interaction, leaves a trace
 * record and tells the level manager, if there is one, that a deadly obstacle was hit.
 */
#include "world/SawBladeTrap.h"

#include "core/flow/LevelManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(SawBladeTrap);

void SawBladeTrap::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    world().trace().Write("trap", {{"kind", "saw"}});
    if (LevelManager* referee = LevelManager::Instance()) referee->DeadlyObstacleTriggered();
}
