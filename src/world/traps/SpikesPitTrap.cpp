/*
 * Reports the player's touch to the level referee as deadly and plays a villager's death. The
 * latch is asked for the player only, so one pit can kill several villagers.
 */
#include "world/traps/SpikesPitTrap.h"

#include "core/LevelReferee.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "world/characters/Villager.h"

SL_REGISTER_COMPONENT(SpikesPitTrap);
SL_ANIMATION_EVENT(SpikesPitTrap, PlaySound);

void SpikesPitTrap::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    world().trace().Write("trap", {{"kind", "spikes"}});
    if (LevelReferee* referee = LevelReferee::Hub()) referee->DeadlyObstacleTriggered();
}

void SpikesPitTrap::Interact(Villager* human) {
    if (human) human->PlayDeath();
}

// Gives the animation event a method without arguments; it hides the base one, which therefore
// needs its full name.
void SpikesPitTrap::PlaySound() { InteractableBehavior::PlaySound(false); }
