#pragma once
#include "platform/object/Component.h"

class CameraShakePreset;

// What the thrown enemy's side does when it meets the limit wall: stop its duel's actions.
class ILimitWallStop {
public:
    virtual ~ILimitWallStop() = default;
    virtual void StopAtLimitWall() = 0;
};

// The wall that ends the finish the player's multiplier upgrade can reach: the thrown enemy stops
// against it.
class LimitWall : public sl::Component {
public:
    sl::Ref<CameraShakePreset> cameraShakePreset;
    bool interactable = true;

    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;
};
