#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

namespace sl {
class AudioSource;
class GameObject;
class ParticleSystem;
class TrailRenderer;
class Transform;
}  // namespace sl

// The hunter's two swing hooks: shoots a harpoon on a cable to the right and, a moment later, one
// to the left, reels each out towards its anchor and back in, and swaps the blade trails between
// their running and their flying look. A cable's length is its harpoon's local z scale.
class PlayerSwingHandler : public sl::Component {
public:
    static constexpr float kSecondShotDelay = 0.3f;  // seconds of game time between the two shots

    sl::Ref<sl::GameObject> harpoonLeft;
    sl::Ref<sl::GameObject> harpoonRight;
    float hookshotMaxSize = 6;
    float hookshotSpeed = 10;  // length per second out; twice that back in
    sl::Ref<sl::GameObject> targetLeft;
    sl::Ref<sl::GameObject> targetRight;
    sl::Ref<sl::ParticleSystem> leftHarpoonVfx;
    sl::Ref<sl::ParticleSystem> rightHarpoonVfx;
    sl::Ref<sl::AudioSource> audioSource;
    std::string sound;  // clip name; empty: silent
    std::vector<sl::Ref<sl::TrailRenderer>> swordTrailsRun;
    std::vector<sl::Ref<sl::TrailRenderer>> swordTrailsSwing;
    float hookshotStartSize = 1;  // read from harpoonLeft when the handler starts
    // The model lifted off the ground while swinging (the player's own root follows the track).
    sl::Ref<sl::Transform> flyingBody;
    float flyHeight = 0;  // local height of flyingBody in the air
    float liftSpeed = 8;  // units per second up and down
    // The running speed when the swing began: landing gives it back where no form table sets one.
    float speedBeforeSwing = 0;

    void Swing();
    void Stop();
    void ChangeHookshotLength(sl::GameObject* harpoon, float targetLenght);
    bool Swinging() const { return swinging_; }

    void Start() override;
    void Update() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine SwingRoutine();
    sl::Routine CableRoutine(sl::Ref<sl::GameObject> harpoon, sl::Vec3 anchor);
    void Shoot(sl::GameObject* harpoon, sl::GameObject* target, sl::ParticleSystem* vfx, bool randomPitch,
               const char* side);
    void SetTrails(bool swinging);
    bool swinging_ = false;
};
