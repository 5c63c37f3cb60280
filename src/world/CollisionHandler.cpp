/*
 * Relays each kind of contact to its own event: a plain touch raises OnCollision, a player's touch
 * raises OnPlayerCollision with that player, and a villager's touch raises nothing.
 */
#include "world/CollisionHandler.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/physics/Collider.h"

SL_REGISTER_COMPONENT(CollisionHandler);

void CollisionHandler::Interact() { OnCollision.Invoke(); }

void CollisionHandler::Interact(PlayerController* playerController) { OnPlayerCollision.Invoke(playerController); }

void CollisionHandler::Interact(Villager* /*villager*/) {}

void CollisionHandler::Fields(sl::FieldSet& f) { f.Field("collisionCollider", collisionCollider); }
