#pragma once
#include <vector>

#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class GameObject;
class Rigidbody;
}  // namespace sl

// A giant titan hand on the track: cut apart at the first touch, its fingers flying off together.
class TitanHand : public InteractableBehavior {
public:
    sl::Ref<sl::GameObject> handModel;
    std::vector<sl::Ref<sl::GameObject>> cutHandModels;
    std::vector<sl::Ref<sl::Rigidbody>> fingersRigidbodies;
    float forwardForceMax = 15;
    float forwardForceMin = 5;
    float upwardForceMax = 10;
    float upwardForceMin = 3;
    float sideForceMax = 5;
    float sideForceMin = 0.5f;
    float maxTorque = 10;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    // One draw of push and spin, the same for every finger.
    void CutFingers(const std::vector<sl::Ref<sl::Rigidbody>>& fingers);

    void Fields(sl::FieldSet& f) override;
};
