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

    // A template only so that this header needs no definition of PlayerController: the call in
    // the player root, where it is complete, makes the handle.
    template <class Player>
    void Init(Player* player) {
        playerController = sl::Ref<Player>(player);
    }
    // Every beginning contact reaches the first interactable of the other object once.
    void HandleContact(sl::GameObject& other);

    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;
};
