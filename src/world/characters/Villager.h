#pragma once
#include <vector>

#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class Collider;
class GameObject;
}  // namespace sl
class AIMoveController;
class AIRagdollController;
class CollectableCoin;
class CollisionHandler;

// A villager standing by the track. The player entering its approach zone (its own trigger
// collider) makes it turn and run; the player's body catching it kills it as a ragdoll and pops
// out its coins. While running it also dies in walls, spike pits and cannon balls.
class Villager : public InteractableBehavior {
public:
    sl::Ref<AIMoveController> moveController;
    sl::Ref<AIRagdollController> ragdollController;
    sl::Ref<sl::Collider> triggerCollider;
    sl::Ref<sl::Collider> collisionCollider;
    std::vector<sl::Ref<sl::GameObject>> models;
    sl::Ref<sl::GameObject> hatModel;
    float maxScaleMultiplier = 1.3f;
    std::vector<sl::Ref<CollectableCoin>> coins;
    sl::Ref<PlayerController> playerController;
    // The zone on the running body that the player's body touches.
    sl::Ref<CollisionHandler> bodyZone;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* player) override;
    void PlayDeath();
    void SpawnReward();
    bool Running() const { return !InteractionAvailable() && !dead_; }
    bool Dead() const { return dead_; }

    // The running body entered another object's trigger volume.
    void BodyEntered(sl::Collider& other);

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    void BodyZone_PlayerCollision(PlayerController* player);
    bool dead_ = false;
};

// On the villager's running body: hands what the body enters to the villager.
class VillagerBody : public sl::Component {
public:
    sl::Ref<::Villager> villager;
    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;
};
