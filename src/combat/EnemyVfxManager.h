/*
 * Declares the component that holds an enemy's particle system references and offers one method
 * for each of them. Callers name the effect and never touch the particle system themselves.
 */
#pragma once
#include "platform/object/Component.h"

namespace sl {
// A forward declaration is enough for the references below, which spares users of this header the
// particle system's own header.
class ParticleSystem;
}

// The enemy's particle effects; each operation restarts its effect (an unset one is skipped).
class EnemyVfxManager : public sl::Component {
public:
    sl::Ref<sl::ParticleSystem> transformationVfx;
    sl::Ref<sl::ParticleSystem> hitVfx;
    sl::Ref<sl::ParticleSystem> chargeAttackVfx;
    sl::Ref<sl::ParticleSystem> groundSmashVfx;
    sl::Ref<sl::ParticleSystem> stunnedVfx;
    sl::Ref<sl::ParticleSystem> awakeVfx;
    sl::Ref<sl::ParticleSystem> hitToChest;
    sl::Ref<sl::ParticleSystem> hitToNeckVfx;
    sl::Ref<sl::ParticleSystem> kneeBleedVfx;
    sl::Ref<sl::ParticleSystem> faceBleedVfx;
    sl::Ref<sl::ParticleSystem> neckBleedVfx;

    void PlayTransformationVfx();
    void PlayHitVfx();
    void PlayChargeAttackVfx();
    void PlayGroundSmashVfx();
    // Passing false stops the effect instead of starting it.
    void PlayStunnedVfx(bool play);
    void PlayAwakeVfx();
    void PlayChestHitVfx();
    void PlayNeckHitVfx();
    void PlayKneeBleedVfx();
    void PlayFaceBleedVfx();
    void PlayNeckBleedVfx();

    void Fields(sl::FieldSet& f) override;
};
