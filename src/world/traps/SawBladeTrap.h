#pragma once
#include "world/InteractableBehavior.h"

// A spinning saw blade; touching it kills.
class SawBladeTrap : public InteractableBehavior {
public:
    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
};
