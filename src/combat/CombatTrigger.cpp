/*
 * Turns the running player's touch into one duel request. The player's form at that moment picks
 * the place to stand, and the trigger's mode, camera and both places go to the level referee,
 * which is told whether the form was high enough. The wiring check covers what the request needs:
 * a duel mode, three places, a camera and, for a bonus duel, a long enough chain of places.
 */
#include "combat/CombatTrigger.h"

#include <string>

#include "combat/CombatPlace.h"
#include "combat/PlayerBonusCombat.h"
#include "core/LevelReferee.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "player/PlayerController.h"
#include "transformation/TransformationController.h"
#include "world/characters/Villager.h"

SL_REGISTER_COMPONENT(CombatTrigger);

void CombatTrigger::Fields(sl::FieldSet& f) {
    PlayerStateField(f, "triggerState", triggerState);
    f.Field("playerCombatPlace", playerCombatPlace);
    f.Field("playerLosePlace", playerLosePlace);
    f.Field("enemyCombatPlace", enemyCombatPlace);
    f.Field("combatCamera", combatCamera);
    f.Field("failTransformation", failTransformation);
    f.Field("interactable", interactable);
}

sl::Component::WiringFault CombatTrigger::CheckWiring() const {
    if (triggerState != PlayerState::TapCombat && triggerState != PlayerState::DodgeCombat &&
        triggerState != PlayerState::BonusCombat) {
        return {"triggerState", "expected TapCombat, DodgeCombat or BonusCombat"};
    }
    if (!playerCombatPlace) return {"playerCombatPlace", "not set: the duel needs a place for the player"};
    if (!playerLosePlace) return {"playerLosePlace", "not set: the duel needs a place for a player bound to lose"};
    if (!enemyCombatPlace) return {"enemyCombatPlace", "not set: the duel needs a place for the enemy"};
    if (!combatCamera) return {"combatCamera", "not set: the duel needs a camera"};
    if (triggerState == PlayerState::BonusCombat) {
        // Every jump of the finishing sequence lands on the next place of the chain.
        int links = 0;
        // Counting stops at kMoveCount, which also ends the walk when the places are linked in a
        // ring.
        for (const CombatPlace* p = playerCombatPlace.Get();
             p && p->NextPlace() && links < PlayerBonusCombat::kMoveCount; p = p->NextPlace()) {
            ++links;
        }
        if (links < PlayerBonusCombat::kMoveCount) {
            return {"playerCombatPlace", "a bonus duel jumps " + std::to_string(PlayerBonusCombat::kMoveCount) +
                                             " times along nextPlace links, this chain has " + std::to_string(links)};
        }
    }
    return {};
}

void CombatTrigger::Interact(PlayerController* player) {
    if (!interactable) return;
    // Cleared before the referee is called, so a second touch asks for no second duel. Nothing in
    // this class sets it again.
    interactable = false;
    // A human-gameplay runner has no forms; it stands at form 0 and needs a threshold below it.
    const ::TransformationController* forms = player ? player->TransformationController() : nullptr;
    const int form = forms ? forms->CurrentTransformIndex() : 0;
    // The comparison is strict: with failTransformation 1, form 1 goes to the losing place and
    // form 2 to the combat place. A runner without forms counts as 0 and passes only a negative
    // threshold such as -1.
    const bool requiredTransformation = form > failTransformation;
    CombatPlace* place = requiredTransformation ? playerCombatPlace.Get() : playerLosePlace.Get();
    if (LevelReferee* referee = LevelReferee::Hub()) {
        referee->CombatTriggered(triggerState, combatCamera.Get(), place, enemyCombatPlace.Get(),
                                 requiredTransformation);
    }
}

// This does not look at interactable, so villagers are still removed after the duel has been
// triggered.
void CombatTrigger::Interact(Villager* villager) {
    if (villager) villager->gameObject().SetActive(false);
}
