#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

class btRigidBody;
class btCollisionShape;

namespace sl {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force = 0,           // continuous, mass-dependent: applied over the next step
    Acceleration = 1,    // continuous, ignores mass
    Impulse = 2,         // instant, mass-dependent
    VelocityChange = 3,  // instant, ignores mass
};

// Axes a body may not move or turn along (world axes); combine with |.
enum RigidbodyConstraints : unsigned {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

// Makes the object and the colliders on it and below it (down to the next Rigidbody) one body.
// A dynamic body is simulated and writes its pose to the transform after every step; a
// kinematic body follows its transform and pushes dynamic bodies out of its way.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool k);
    // Off: the body's colliders neither collide nor trigger nor stop rays.
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool d);
    unsigned constraints() const { return constraints_; }
    void SetConstraints(unsigned c);

    // World units per second; for a kinematic body the motion of its last step.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // Radians per second about world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    Vec3 position() const;
    Quat rotation() const;
    // Moves a kinematic body (or teleports a dynamic one) by its transform.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    // Forces act on dynamic bodies only; kinematic ones ignore them.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

    // The collider behind a child of the body's Bullet shape (any child when it has one collider);
    // null for none. For the physics world's contacts and queries.
    Collider* PartAt(int child) const {
        if (partsCompound_)
            return child >= 0 && static_cast<size_t>(child) < children_.size() ? children_[child] : nullptr;
        return children_.empty() ? nullptr : children_[0];
    }

private:
    friend class PhysicsWorld;
    friend class Ragdoll;
    friend class Collider;
    bool Simulated() const;  // dynamic and in the world
    void ComeBack();         // pushed while far from every focus: back into the simulation
    btRigidBody& Body();
    void ApplySettings();  // mass, damping, factors, gravity onto the Bullet body
    void Changed(bool structural);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    unsigned constraints_ = kFreezeNone;

    // Physics world state.
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> compound_;  // several colliders, or one off the body's origin
    std::unique_ptr<btCollisionShape> empty_;     // no solid collider: simulated, touches nothing
    std::vector<Collider*> parts_;                // solid colliders that make the body's shape (null: left)
    size_t partHoles_ = 0;                        // nulls in parts_, gone at the next rebuild
    bool shapeDirty_ = false;                     // parts came or went: rebuilt before the next use
    std::vector<Collider*> children_;             // parts in the order of the Bullet shape's children
    bool partsCompound_ = false;                  // the Bullet shape is a compound of children_
    std::vector<Collider*> triggers_;             // triggers that ride on the body
    bool registered_ = false;
    bool inWorld_ = false;
    bool awake_ = false;  // was simulated in the last step: its pose goes back to the transform
    unsigned syncedVersion_ = 0;
    int layer_ = 0;
    unsigned layerSeen_ = 0;   // GameObject::layerVersion() when layer_ was last compared
    uint32_t ragdollKey_ = 0;  // bodies of one ragdoll never collide with each other
    int id_ = 0;               // non-zero once registered: what the pair filter compares
    Vec3 preStepVelocity_{0.0f};
    size_t parkIndex_ = static_cast<size_t>(-1);
    bool away_ = false;
    bool kinematicApplied_ = false;   // the Bullet body holds kinematic settings
    float heldDeactivationTime_ = 0;  // its sleep clock from before it turned kinematic
    size_t listIndex_ = 0;
    size_t worldIndex_ = 0;
};

}  // namespace sl
