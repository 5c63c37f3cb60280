#pragma once
#include "platform/object/Math.h"

namespace sl {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
    Vec3 point{0.0f};      // on the surface between the two colliders, world space
    Vec3 normal{0.0f};     // from the other collider towards this one
    float separation = 0;  // negative while the colliders overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives. Pointers are valid for the duration of the call only.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body; null for static scenery
    // Velocity of the other body relative to this one as they met (before the step resolved it).
    Vec3 relativeVelocity{0.0f};
    // Total impulse the step applied to keep the two apart (zero when neither responds).
    Vec3 impulse{0.0f};
    int contactCount = 0;
    ContactPoint contacts[kMaxContacts];

    const ContactPoint& GetContact(int i) const { return contacts[i]; }
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace sl
