/*
 * Breaks the house while interaction is available: the base interaction and the sound come first,
 * then the model swap, the coins and a trace entry. The player is passed on to ReleaseCoins as
 * received, even when null.
 */
#include "world/destructibles/DestructableHouse.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "world/collectables/CoinRelease.h"
#include "world/collectables/CollectableCoin.h"

SL_REGISTER_COMPONENT(DestructableHouse);

void DestructableHouse::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    PlaySound(true);
    if (solidHouse) solidHouse->SetActive(false);
    if (fracturedHouse) fracturedHouse->SetActive(true);
    SpawnReward(playerController);
    world().trace().Write("destroyed", {{"kind", "house"}});
}

// Has no availability check of its own; Interact's guard is what keeps a repeated touch from
// reaching it.
void DestructableHouse::SpawnReward(PlayerController* playerController) {
    ReleaseCoins(world(), coins, playerController);
}

void DestructableHouse::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("solidHouse", solidHouse);
    f.Field("fracturedHouse", fracturedHouse);
    f.Field("coins", coins);
}
