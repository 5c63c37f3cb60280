/*
 * Collects a coin on contact in a single call: it gives haptic and sound feedback, hides the
 * visual and credits the balance at once, with no flight to the player.
 */
#include "world/collectables/BonusCoin.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"
#include "save/CoinsBalance.h"

SL_REGISTER_COMPONENT(BonusCoin);

void BonusCoin::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    world().haptics().Play(sl::HapticType::Light);
    PlaySound(true);
    // Only the visual is switched off; the object itself is not destroyed here.
    if (gfx) gfx->SetActive(false);
    if (playerController) {
        if (PlayerVfxManager* vfx = playerController->VfxManager()) vfx->PlayCollectCoinVfx();
    }
    // Credited outside the player check, so a null player costs only the effect.
    CoinsBalance::Add(collectAmount, "bonus_coin");
}

void BonusCoin::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("gfx", gfx);
    f.Field("collectAmount", collectAmount);
}
