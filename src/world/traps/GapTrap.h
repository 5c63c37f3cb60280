#pragma once
#include "world/InteractableBehavior.h"

// A gap in the track that the hunter crosses on his swing hooks: a runner who reaches it on foot
// falls in and dies.
class GapTrap : public InteractableBehavior {
public:
    float fallDepth = 3;        // how far the runner drops into the gap
    float fallDuration = 0.5f;  // seconds of game time

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    void Fields(sl::FieldSet& f) override;
};
