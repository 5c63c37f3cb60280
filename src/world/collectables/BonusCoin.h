#pragma once
#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class GameObject;
}

// A coin on the track that adds to the saved balance the moment the player touches it.
class BonusCoin : public InteractableBehavior {
public:
    sl::Ref<sl::GameObject> gfx;
    int collectAmount = 1;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;

    void Fields(sl::FieldSet& f) override;
};
