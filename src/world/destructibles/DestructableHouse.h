#pragma once
#include <vector>

#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class GameObject;
}
class CollectableCoin;

// A house on the track: the first touch swaps it for its broken model and pops out its coins.
class DestructableHouse : public InteractableBehavior {
public:
    sl::Ref<sl::GameObject> solidHouse;
    sl::Ref<sl::GameObject> fracturedHouse;
    std::vector<sl::Ref<CollectableCoin>> coins;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    void SpawnReward(PlayerController* playerController);

    void Fields(sl::FieldSet& f) override;
};
