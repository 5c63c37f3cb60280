#pragma once
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace sl {
class AudioClip;
class AudioSource;
class Rigidbody;
}  // namespace sl
class CameraShakePreset;

// A brick wall standing on a finish segment: the thrown enemy bursts it, with a short slow motion.
class FinishSegmentWall : public sl::Component {
public:
    static constexpr float kSlowScale = 0.6f;

    std::vector<sl::Ref<sl::Rigidbody>> bricks;
    sl::Ref<CameraShakePreset> cameraShakePreset;
    sl::Ref<sl::AudioSource> audioSource;
    std::string audioClip;  // clip name in the clip library
    bool interactable = true;

    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;

    // Bursting walls and the track's destructible walls share it: a short dip of the time scale
    // that gives back the scale it found.
    static sl::Routine SlowMotion(sl::Component& host);
};
