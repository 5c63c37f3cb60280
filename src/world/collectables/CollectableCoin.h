#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Curve.h"

namespace sl {
class Rigidbody;
class Transform;
}  // namespace sl
class PlayerController;

// A physical coin hidden in a breakable object or a character. Invisible until its owner releases
// it: then it pops out with a random push and spin, and after a moment flies into the player and
// adds to the saved balance.
class CollectableCoin : public sl::Component {
public:
    sl::Ref<sl::Rigidbody> rb;
    sl::Ref<sl::Transform> coin;
    float forceMultiplier = 10;
    float torqueMultiplier = 10;
    float upwardForce = 1;
    float delayToMove = 0.4f;
    float timeToCollect = 1;
    float endScale = 0.2f;
    sl::Curve collectCurve;  // empty: straight line
    int coinsAmount = 1;
    sl::Ref<PlayerController> playerController;

    // Called by the coin's owner when it breaks or dies.
    void Interact(PlayerController* player);
    void Collect();
    // A uniform random value in [-1, 1] from the world's seeded source.
    float GetRandomValue();

    bool released() const { return released_; }

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine MoveRoutine(sl::Transform* obj, sl::Ref<sl::GameObject> target, float duration);

    bool released_ = false;
};
