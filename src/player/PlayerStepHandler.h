#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class AudioSource;
class ParticleSystem;
}  // namespace sl
class CameraShakePreset;

// Footstep dust, sound and shake, called from the markers of the run clips (it sits on the model
// with the animator). Whatever is not set is skipped quietly.
class PlayerStepHandler : public sl::Component {
public:
    sl::Ref<sl::ParticleSystem> leftStepVfx;
    sl::Ref<sl::ParticleSystem> rightStepVfx;
    sl::Ref<CameraShakePreset> cameraShakePreset;
    std::string sound;  // clip name; empty: silent steps
    sl::Ref<sl::AudioSource> audioSource;

    void PlayLeftStepVfx();
    void PlayRightStepVfx();
    void PlayShakeOnStep();

    void Fields(sl::FieldSet& f) override;

private:
    void Step(sl::ParticleSystem* vfx);
};
