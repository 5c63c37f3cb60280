/*
 * Applies the pick-up while it is still available: the base interaction runs first, then effects,
 * progress, sound and the hiding of the model. The effects and the progress are reached through
 * the player's controller, and whichever part is absent is skipped.
 */
#include "world/collectables/CollectableItem.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"
#include "transformation/TransformationController.h"

SL_REGISTER_COMPONENT(CollectableItem);

void CollectableItem::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    // With no player the base interaction has already run, but progress stays as it was and the
    // model remains visible.
    if (!playerController) return;
    const bool positive = itemType == ItemType::Positive;
    if (PlayerVfxManager* vfx = playerController->VfxManager()) {
        if (positive) {
            vfx->PlayCollectedVfx();
            vfx->PlayPositiveVfx();
        } else {
            vfx->PlayNegativeVfx();
        }
    }
    // The controller clamps the request and decides about growing or shrinking the titan.
    if (::TransformationController* progress = playerController->TransformationController()) {
        // With progress 5 and collectAmount 2, a positive item requests 7 and a negative one 3.
        progress->SetProgressCount(progress->ProgressCount() + (positive ? collectAmount : -collectAmount));
    }
    PlaySound(true);
    if (Gfx) Gfx->SetActive(false);
}

void CollectableItem::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Enum("itemType", itemType, {{"Negative", ItemType::Negative}, {"Positive", ItemType::Positive}});
    f.Field("Gfx", Gfx);
    f.Field("collectAmount", collectAmount);
}
