/*
 * Turns a contact into feedback. The three Interact forms all end in PlayEffects, but the player's
 * form first passes the interactionEnable latch. That latch is also a field, so an object can
 * start closed, and nothing here opens it again: that takes a call to SetInteractionAvailable.
 */
#include "world/InteractableBehavior.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"
#include "presentation/PooledEffect.h"

void InteractableBehavior::Interact() { PlayEffects(); }

void InteractableBehavior::Interact(PlayerController* /*playerController*/) {
    if (!InteractionAvailable()) return;
    SetInteractionAvailable(false);
    PlayEffects();
}

void InteractableBehavior::Interact(Villager* /*human*/) { PlayEffects(); }

void InteractableBehavior::PlayEffects() {
    world().haptics().Play(sl::HapticType::Light);
    // The pooled effect wins when both are set; collisionVfx plays only without one.
    if (PooledEffect* pooled = pooledVfx.Get()) {
        PooledEffect::PlayAt(pooled, transform().position() + pooledVfxOffset);
    } else if (sl::ParticleSystem* vfx = collisionVfx.Get()) {
        vfx->Play();
    }
    if (CameraShakePreset* preset = cameraShake.Get()) {
        // A preset alone is not enough: without a shaker instance the shake is skipped and the
        // rest still plays.
        if (CameraShaker* shaker = CameraShaker::Instance()) shaker->Shake(preset);
    }
}

void InteractableBehavior::PlaySound(bool randomPitch) {
    AudioManager::PlayNamedSound(*this, sound, audioSource.Get(), randomPitch);
}

void InteractableBehavior::Fields(sl::FieldSet& f) {
    f.Field("collisionVfx", collisionVfx);
    f.Field("pooledVfx", pooledVfx);
    f.Field("pooledVfxOffset", pooledVfxOffset);
    f.Field("cameraShake", cameraShake);
    f.Field("sound", sound);
    f.Field("audioSource", audioSource);
    f.Field("interactionEnable", interactionEnable);
}
