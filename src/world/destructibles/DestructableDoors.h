#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class GameObject;
}

// Doors (a gate, a fence) that the player's body breaks open on every entry; after the first
// nothing more changes.
class DestructableDoors : public sl::Component {
public:
    sl::Ref<sl::GameObject> solidDoors;
    sl::Ref<sl::GameObject> fracturedDoors;

    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;
};
