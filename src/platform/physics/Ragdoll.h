#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

// A set of bodies (the bones of a character or the pieces of an object) that follow their
// transforms as kinematic bodies until the ragdoll is switched on, then fall and tumble as
// simulated bodies, each held to the nearest body above it by a ball joint. Bodies of one ragdoll
// never collide with each other.
class Ragdoll : public Component {
public:
    // Empty: every Rigidbody below this object (this object's own body is not part of it).
    std::vector<Ref<Rigidbody>> bodies;
    // The body SetRagdollActive(true, impulse) pushes; empty: the first body.
    Ref<Rigidbody> hips;
    bool jointed = true;
    bool activeOnStart = false;

    void SetRagdollActive(bool active);
    // Switches on and pushes the hips with an impulse (world axes).
    void SetRagdollActive(bool active, const Vec3& impulse);
    bool ragdollActive() const { return active_; }
    void Push(const Vec3& force, ForceMode mode = ForceMode::Impulse);
    Rigidbody* hipsBody();
    std::vector<Rigidbody*> Bodies();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(FieldSet& f) override;

private:
    void Gather();
    void DropJoints();

    std::vector<Ref<Rigidbody>> set_;
    std::vector<int> joints_;
    bool gathered_ = false;
    bool active_ = false;
    uint32_t key_ = 0;
};

}  // namespace sl
