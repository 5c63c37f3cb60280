/*
 * Plays the player's particle effects on request. Each play method hands one effect reference to a
 * shared helper, which does nothing when the reference gives no particle system. The methods keep
 * no state of their own and need no call order, so several effects may run at once and each can be
 * triggered again while it is still playing.
 */
#include "player/PlayerVfxManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"

SL_REGISTER_COMPONENT(PlayerVfxManager);

namespace {

// From the start: a new play cycle, so bursts fire again even if the effect is still playing.
void Restart(const sl::Ref<sl::ParticleSystem>& vfx) {
    if (sl::ParticleSystem* p = vfx.Get()) p->Play();
}

}  // namespace

// Plays pickupVfx: the method and field names differ here, as they do for PlayCombatHitVfx with
// hitVfx and PlayCollectCoinVfx with coinVfx.
void PlayerVfxManager::PlayCollectedVfx() { Restart(pickupVfx); }
void PlayerVfxManager::PlayTransformationVfx() { Restart(transformationVfx); }
void PlayerVfxManager::PlayCombatHitVfx() { Restart(hitVfx); }
void PlayerVfxManager::PlayWallCollisionVfx() { Restart(wallCollisionVfx); }
void PlayerVfxManager::PlaySpikesCollisionVfx() { Restart(spikesCollisionVfx); }
void PlayerVfxManager::PlayPositiveVfx() { Restart(positiveVfx); }
void PlayerVfxManager::PlayNegativeVfx() { Restart(negativeVfx); }
void PlayerVfxManager::PlayCollectCoinVfx() { Restart(coinVfx); }
void PlayerVfxManager::PlayBladeFuryVfx() { Restart(bladeFuryVfx); }
void PlayerVfxManager::PlayJumpVfx() { Restart(jumpVfx); }
void PlayerVfxManager::PlayReviveVfx() { Restart(reviveVfx); }
void PlayerVfxManager::PlayWhirlVfx() { Restart(whirlVfx); }
void PlayerVfxManager::PlayBloodyHitVfx() { Restart(bloodyHitVfx); }
void PlayerVfxManager::PlaySlashComboVfx() { Restart(slashComboVfx); }
void PlayerVfxManager::PlaySwordHitVfx() { Restart(swordHitVfx); }

// Each key is spelled like its member. A new effect needs a line here as well as its field and
// play method, or its reference is never offered to the field set.
void PlayerVfxManager::Fields(sl::FieldSet& f) {
    f.Field("pickupVfx", pickupVfx);
    f.Field("transformationVfx", transformationVfx);
    f.Field("hitVfx", hitVfx);
    f.Field("wallCollisionVfx", wallCollisionVfx);
    f.Field("spikesCollisionVfx", spikesCollisionVfx);
    f.Field("positiveVfx", positiveVfx);
    f.Field("negativeVfx", negativeVfx);
    f.Field("coinVfx", coinVfx);
    f.Field("bladeFuryVfx", bladeFuryVfx);
    f.Field("jumpVfx", jumpVfx);
    f.Field("reviveVfx", reviveVfx);
    f.Field("whirlVfx", whirlVfx);
    f.Field("bloodyHitVfx", bloodyHitVfx);
    f.Field("slashComboVfx", slashComboVfx);
    f.Field("swordHitVfx", swordHitVfx);
}
