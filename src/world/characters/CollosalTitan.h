#pragma once
#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class GameObject;
class Rigidbody;
}  // namespace sl
class AIAnimatorController;
class CollisionHandler;

// A colossal titan standing in the way: reacts when the player comes near; cutting through its
// neck zone sends its head flying and the body falls.
class CollosalTitan : public InteractableBehavior {
public:
    sl::Ref<AIAnimatorController> animatorController;
    sl::Ref<CollisionHandler> collisionHandler;  // the neck zone
    sl::Ref<sl::GameObject> titanModel;
    sl::Ref<sl::GameObject> headlessModel;
    sl::Ref<sl::GameObject> head;
    sl::Ref<sl::Rigidbody> headRb;
    float forwardForce = 1;
    float upwardForce = 1;
    float sideForce = 1;
    float maxTorque = 10;
    float fallingTime = 1;
    sl::Vec3 fallRotation{0.0f};

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    // The head comes off once; playerAnimation adds the player's slash.
    void CutHead(PlayerController* playerController, bool playerAnimation);
    void ShowHeadlessModel();
    void PushHead();
    void FallBody();
    bool Beheaded() const { return beheaded_; }

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    void Neck_PlayerCollision(PlayerController* player);
    bool beheaded_ = false;
};
