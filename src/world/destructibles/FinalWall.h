#pragma once
#include "platform/object/Component.h"
#include "world/InteractableBehavior.h"

// The wall on the track that tests the runner's titan form: a form below the required one dies on
// it; after it, the runner's steering and form limits change. The thrown enemy breaks it too.
class FinalWall : public InteractableBehavior {
public:
    static constexpr float kLimitsDelay = 1.0f;  // seconds of game time before the new steering limits

    sl::Ref<sl::GameObject> solidDoor;
    sl::Ref<sl::GameObject> fracturedDoor;
    int requiredTransformation = 2;
    float maxHorizontalPosition = 2.5f;
    float minHorizontalPosition = -2.5f;
    int maxTransformationIndex = 4;
    int minTransformationIndex = 1;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    void Destruct();

    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;
};
