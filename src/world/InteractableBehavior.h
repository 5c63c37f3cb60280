#pragma once
#include <string>

#include "core/IInteractable.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace sl {
class AudioSource;
class ParticleSystem;
}  // namespace sl
class CameraShakePreset;
class PooledEffect;

// Base of the track's reacting objects: the common contact feedback (light haptic pulse, particle
// effect, camera shake) and a latch so the player gets one reaction. Subclasses that override an
// Interact form add `using InteractableBehavior::Interact;` to keep the other forms visible.
class InteractableBehavior : public sl::Component, public IInteractable {
public:
    sl::Ref<sl::ParticleSystem> collisionVfx;
    // Set: the effect comes from the level's pool of this template, played at the object's
    // position plus the offset, in place of collisionVfx (objects of a kind share a few copies).
    sl::Ref<PooledEffect> pooledVfx;
    sl::Vec3 pooledVfxOffset{0, 1, 0};
    sl::Ref<CameraShakePreset> cameraShake;
    std::string sound;  // clip name in the clip library; empty: no sound
    sl::Ref<sl::AudioSource> audioSource;
    bool interactionEnable = true;

    bool InteractionAvailable() const { return interactionEnable; }
    void SetInteractionAvailable(bool available) { interactionEnable = available; }

    // Not latched: every call plays the effects.
    void Interact() override;
    // Latched: the first call closes the latch and plays the effects, later ones do nothing.
    void Interact(PlayerController* playerController) override;
    // Not latched.
    void Interact(Villager* human) override;

    void PlayEffects();
    // The object's own clip on its own source; the base operations never call it.
    void PlaySound(bool randomPitch);

    void Fields(sl::FieldSet& f) override;

protected:
    // Only the kinds of object derive from it; a bare one would be nothing on the track.
    InteractableBehavior() = default;
};
