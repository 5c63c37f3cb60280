#pragma once
#include "core/IInteractable.h"
#include "platform/object/Component.h"
#include "player/PlayerState.h"

namespace sl {
class GameObject;
}
class CombatPlace;

// The track object that starts the level's duel when the running player touches it. Whether the
// duel can be won is decided here, by the player's form at that moment.
class CombatTrigger : public sl::Component, public IInteractable {
public:
    PlayerState triggerState = PlayerState::TapCombat;
    sl::Ref<CombatPlace> playerCombatPlace;
    sl::Ref<CombatPlace> playerLosePlace;
    sl::Ref<CombatPlace> enemyCombatPlace;
    sl::Ref<sl::GameObject> combatCamera;
    int failTransformation = 1;  // the player needs a form above this to be able to win
    bool interactable = true;

    void Interact() override {}
    void Interact(PlayerController* player) override;
    // A villager running into the duel's ground is taken off the track.
    void Interact(Villager* villager) override;

    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;
};
