#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class PlayerController;
namespace sl {
class Collider;
class GameObject;
}  // namespace sl

// Turns the player's trigger contacts into Interact(player) on the touched object's interactable.
class PlayerCollisionHandler : public sl::Component {
public:
    sl::Ref<PlayerController> playerController;

    void Init(PlayerController* player);
    // Every beginning contact reaches the first interactable of the other object once.
    void HandleContact(sl::GameObject& other);

    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;
};
