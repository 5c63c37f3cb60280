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

// A small, silly titan by the track: flees like a villager when the player comes near and dies as
// a ragdoll when caught, with a slash and the perfect text while the player is in its first form.
class SillyTitan : public InteractableBehavior {
public:
    sl::Ref<AIMoveController> moveController;
    sl::Ref<AIRagdollController> ragdollController;
    sl::Ref<sl::Collider> triggerCollider;
    std::vector<sl::Ref<sl::GameObject>> titanModels;
    std::vector<sl::Ref<sl::GameObject>> hairModels;
    float maxScaleMultiplier = 1.5f;
    std::vector<sl::Ref<CollectableCoin>> coins;
    sl::Ref<PlayerController> playerController;
    sl::Ref<CollisionHandler> bodyZone;  // on the running body

    using InteractableBehavior::Interact;
    void Interact(PlayerController* player) override;
    void PlayDeath(bool withForce, bool withReward);
    void SpawnReward();
    bool Dead() const { return dead_; }

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    void BodyZone_PlayerCollision(PlayerController* player);
    bool dead_ = false;
};
