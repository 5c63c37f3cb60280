#pragma once
#include "world/InteractableBehavior.h"

// A pit of spikes across the track: kills the player and a running villager.
class SpikesPitTrap : public InteractableBehavior {
public:
    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    void Interact(Villager* human) override;
    // Called by an event of the trap's animation.
    void PlaySound();
};
