#include "player/PlayerCollisionHandler.h"

#include "core/IInteractable.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Collider.h"

SL_REGISTER_COMPONENT(PlayerCollisionHandler);

void PlayerCollisionHandler::OnTriggerEnter(sl::Collider& other) { HandleContact(other.gameObject()); }

void PlayerCollisionHandler::HandleContact(sl::GameObject& other) {
    if (IInteractable* interactable = other.GetComponent<IInteractable>())
        interactable->Interact(playerController.Get());
}

// No scene fields: the player root hands the controller over when it starts.
void PlayerCollisionHandler::Fields(sl::FieldSet&) {}
