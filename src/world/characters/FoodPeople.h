#pragma once
#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class ParticleSystem;
class Transform;
}  // namespace sl
class AIRagdollController;

// A glowing person on the track: the titan catches it in its hand, eats it and tosses it away.
class FoodPeople : public InteractableBehavior {
public:
    sl::Ref<AIRagdollController> ragdollController;
    float tossDelay = 2;
    sl::Ref<sl::ParticleSystem> glowVfx;
    sl::Ref<sl::ParticleSystem> bloodVfx;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    void GetCaught(sl::Transform* parent);

    void Fields(sl::FieldSet& f) override;
};
