/*
 * Plays an enemy's particle effects when combat code asks for them. The play methods pass their
 * reference to one shared helper, except for the stunned effect, which its caller can also stop.
 * Fields exposes the references under the same names as the members, and no other state is kept
 * here.
 */
#include "combat/EnemyVfxManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"

SL_REGISTER_COMPONENT(EnemyVfxManager);

namespace {
void Restart(const sl::Ref<sl::ParticleSystem>& vfx) {
    // An effect left unset resolves to null and is passed over, so callers need not know which
    // effects an enemy has.
    if (sl::ParticleSystem* p = vfx.Get()) p->Play();
}
}  // namespace

void EnemyVfxManager::Fields(sl::FieldSet& f) {
    f.Field("transformationVfx", transformationVfx);
    f.Field("hitVfx", hitVfx);
    f.Field("chargeAttackVfx", chargeAttackVfx);
    f.Field("groundSmashVfx", groundSmashVfx);
    f.Field("stunnedVfx", stunnedVfx);
    f.Field("awakeVfx", awakeVfx);
    f.Field("hitToChest", hitToChest);
    f.Field("hitToNeckVfx", hitToNeckVfx);
    f.Field("kneeBleedVfx", kneeBleedVfx);
    f.Field("faceBleedVfx", faceBleedVfx);
    f.Field("neckBleedVfx", neckBleedVfx);
}

void EnemyVfxManager::PlayTransformationVfx() { Restart(transformationVfx); }
void EnemyVfxManager::PlayHitVfx() { Restart(hitVfx); }
void EnemyVfxManager::PlayChargeAttackVfx() { Restart(chargeAttackVfx); }
void EnemyVfxManager::PlayGroundSmashVfx() { Restart(groundSmashVfx); }
void EnemyVfxManager::PlayStunnedVfx(bool play) {
    // Resolved once here because both branches need it; an unset effect makes either request a
    // no-op.
    sl::ParticleSystem* p = stunnedVfx.Get();
    if (!p) return;
    if (play) {
        p->Play();
    } else {
        p->Stop();
    }
}
void EnemyVfxManager::PlayAwakeVfx() { Restart(awakeVfx); }
void EnemyVfxManager::PlayChestHitVfx() { Restart(hitToChest); }
void EnemyVfxManager::PlayNeckHitVfx() { Restart(hitToNeckVfx); }
void EnemyVfxManager::PlayKneeBleedVfx() { Restart(kneeBleedVfx); }
void EnemyVfxManager::PlayFaceBleedVfx() { Restart(faceBleedVfx); }
void EnemyVfxManager::PlayNeckBleedVfx() { Restart(neckBleedVfx); }
