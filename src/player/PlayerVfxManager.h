/*
 * Declares a component that pairs a set of particle system references with one parameterless play
 * method per reference. Callers choose an effect by method and never handle the particle systems
 * themselves. The references are public and are also offered to the field set, so they can be
 * filled from outside before the first play.
 */
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class ParticleSystem;
}

// The player's particle effects; each operation restarts its effect (an unset one is skipped).
class PlayerVfxManager : public sl::Component {
public:
    sl::Ref<sl::ParticleSystem> pickupVfx;
    sl::Ref<sl::ParticleSystem> transformationVfx;
    sl::Ref<sl::ParticleSystem> hitVfx;
    sl::Ref<sl::ParticleSystem> wallCollisionVfx;
    sl::Ref<sl::ParticleSystem> spikesCollisionVfx;
    sl::Ref<sl::ParticleSystem> positiveVfx;
    sl::Ref<sl::ParticleSystem> negativeVfx;
    sl::Ref<sl::ParticleSystem> coinVfx;
    sl::Ref<sl::ParticleSystem> bladeFuryVfx;
    sl::Ref<sl::ParticleSystem> jumpVfx;
    sl::Ref<sl::ParticleSystem> reviveVfx;
    sl::Ref<sl::ParticleSystem> whirlVfx;
    sl::Ref<sl::ParticleSystem> bloodyHitVfx;
    sl::Ref<sl::ParticleSystem> slashComboVfx;
    sl::Ref<sl::ParticleSystem> swordHitVfx;

    void PlayCollectedVfx();
    void PlayTransformationVfx();
    void PlayCombatHitVfx();
    void PlayWallCollisionVfx();
    void PlaySpikesCollisionVfx();
    void PlayPositiveVfx();
    void PlayNegativeVfx();
    void PlayCollectCoinVfx();
    void PlayBladeFuryVfx();
    void PlayJumpVfx();
    void PlayReviveVfx();
    void PlayWhirlVfx();
    void PlayBloodyHitVfx();
    void PlaySlashComboVfx();
    void PlaySwordHitVfx();

    // Lists the effect references by name; the play methods rely on them being set by then.
    void Fields(sl::FieldSet& f) override;
};
