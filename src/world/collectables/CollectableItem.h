#pragma once
#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class GameObject;
}

enum class ItemType {
    Negative = 0,
    Positive = 1,
};

// A pick-up on the track that raises (positive) or lowers (negative) the titan's progress.
class CollectableItem : public InteractableBehavior {
public:
    ItemType itemType = ItemType::Positive;
    sl::Ref<sl::GameObject> Gfx;  // hidden once collected; the item itself stays, latched
    int collectAmount = 1;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;

    void Fields(sl::FieldSet& f) override;
};
