/*
 * Opens the wall for the player or for a collider tagged Enemy, both ending in Destruct. The
 * player's path also compares the current form with the required one and then sets new form limits
 * at once and new steering limits after a delay. The enemy's path only breaks the wall.
 */
#include "world/destructibles/FinalWall.h"

#include "core/LevelReferee.h"
#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerMoveHandler.h"
#include "transformation/TransformationController.h"

SL_REGISTER_COMPONENT(FinalWall);

void FinalWall::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("solidDoor", solidDoor);
    f.Field("fracturedDoor", fracturedDoor);
    f.Field("requiredTransformation", requiredTransformation);
    f.Field("maxHorizontalPosition", maxHorizontalPosition);
    f.Field("minHorizontalPosition", minHorizontalPosition);
    f.Field("maxTransformationIndex", maxTransformationIndex);
    f.Field("minTransformationIndex", minTransformationIndex);
}

sl::Component::WiringFault FinalWall::CheckWiring() const {
    if (!solidDoor) return {"solidDoor", "not set"};
    if (!fracturedDoor) return {"fracturedDoor", "not set"};
    // Equal limits pass; they leave a single horizontal position.
    if (minHorizontalPosition > maxHorizontalPosition) return {"minHorizontalPosition", "above maxHorizontalPosition"};
    return {};
}

void FinalWall::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    Destruct();
    if (!playerController) return;
    ::TransformationController* forms = playerController->TransformationController();
    // A player without a transformation controller counts as form 0, which fails the default
    // requirement of 2.
    const int form = forms ? forms->CurrentTransformIndex() : 0;
    // Reporting the deadly hit does not end the method: the attack animation and the new limits
    // follow for a failing form too.
    if (form < requiredTransformation) {
        if (LevelReferee* referee = LevelReferee::Hub()) referee->DeadlyObstacleTriggered();
    }
    if (::PlayerAnimator* anim = playerController->PlayerAnimator()) anim->PlaySpreadAttack();
    if (forms) forms->SetTranformationLimit(maxTransformationIndex, minTransformationIndex);
    // The delayed call holds a Ref and copies of the two limits, and looks the handler up again
    // when it runs, since the player may be gone by then.
    const sl::Ref<PlayerMoveHandler> move(playerController->MoveHandler());
    const float maxX = maxHorizontalPosition, minX = minHorizontalPosition;
    Routines::WaitAndDo(this, kLimitsDelay, [move, maxX, minX] {
        if (PlayerMoveHandler* m = move.Get()) m->SetMovingLimits(maxX, minX);
    });
}

void FinalWall::OnTriggerEnter(sl::Collider& other) {
    if (!other.gameObject().CompareTag("Enemy") || !InteractionAvailable()) return;
    // Cleared before the break, so a further enemy entry or a player's touch stops at its own
    // guard.
    SetInteractionAvailable(false);
    InteractableBehavior::Interact();
    Destruct();
}

// Does not check availability itself; both callers do that first.
void FinalWall::Destruct() {
    PlaySound(false);
    world().haptics().Play(sl::HapticType::Medium);
    if (solidDoor) solidDoor->SetActive(false);
    if (fracturedDoor) fracturedDoor->SetActive(true);
}
