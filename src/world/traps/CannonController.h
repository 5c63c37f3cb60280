#pragma once
#include <string>
#include <vector>

#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class Animator;
class ParticleSystem;
}  // namespace sl
class CameraShakePreset;
class CannonBall;
class CollectableCoin;
class CollisionHandler;

// A cannon by the track. The player entering its approach zone starts the firing animation, whose
// events fire the ball down the track (Shoot) and end its flight (Reload). The player's body
// running into the cannon blows it up and pops out its coins.
class CannonController : public InteractableBehavior {
public:
    sl::Ref<sl::Animator> animator;
    sl::Ref<CannonBall> cannonBall;
    float shootSpeed = 10;
    int hitPointsDamage = 1;
    int killableTransformation = 1;
    int invulnerableTransformation = 4;
    sl::Ref<sl::ParticleSystem> fireVfx;
    sl::Ref<sl::ParticleSystem> destroyVfx;
    sl::Ref<CameraShakePreset> cameraShakeForDestroy;
    sl::Ref<CameraShakePreset> cameraShakeForHit;
    std::vector<sl::Ref<CollectableCoin>> coins;
    std::string Fire = "Fire";
    bool reload = true;
    sl::Ref<PlayerController> playerController;
    // The zones the player touches: where the cannon sees the player coming, and its own body.
    sl::Ref<CollisionHandler> approachZone;
    sl::Ref<CollisionHandler> bodyZone;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* player) override;
    // Animation events of the firing clip.
    void Shoot();
    void Reload();
    void PlayFireVfx();
    void CannonBall_Hit();
    void SpawnReward();
    bool BallInFlight() const { return flying_; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    void ApproachZone_PlayerCollision(PlayerController* player);
    void BodyZone_PlayerCollision(PlayerController* player);
    bool flying_ = false;
    bool blownUp_ = false;
};
