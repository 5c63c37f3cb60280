#pragma once
// Helpers shared by the files of PhysicsWorld (not for use outside the physics folder).
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sl::physics_detail {

using namespace bullet;

constexpr float kMaxRayLength = 1e6f;
constexpr size_t kShuffledCompoundParts = 64;

// Root transforms are most of the scene; their world pose is their local one, no matrix needed.
inline Vec3 WorldPosition(const Transform& t) { return t.parent() ? t.position() : t.localPosition(); }
inline Quat WorldRotation(const Transform& t) { return t.parent() ? t.rotation() : t.localRotation(); }
inline Vec3 WorldScale(const Transform& t) { return t.parent() ? t.lossyScale() : t.localScale(); }

inline btTransform WorldPose(const Transform& t) { return Pose(WorldPosition(t), WorldRotation(t)); }

// Pose of a collider's volume: the transform's pose moved by the scaled center offset.
inline btTransform VolumePose(const Transform& t, const Vec3& center, const Vec3& scale) {
    const Quat r = WorldRotation(t);
    if (center == Vec3(0.0f)) return Pose(WorldPosition(t), r);
    return Pose(WorldPosition(t) + r * (scale * center), r);
}

// A centre offset moves the volume off its transform's origin (compared as numbers: -0 is centred).
inline bool OffCentre(const Collider& c) {
    const Vec3& center = c.center();
    return !(center.x == 0 && center.y == 0 && center.z == 0);
}

inline bool InMask(unsigned mask, int layer) { return ((mask >> (static_cast<unsigned>(layer) & 31u)) & 1u) != 0; }

// The collider behind a Bullet object (the child's for a body of several colliders). Shapes are
// shared, so it is the object that knows.
inline Collider* ColliderOfObject(const btCollisionObject* object, int childIndex) {
    if (IsColliderObject(*object)) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kUserBody) return nullptr;
    return static_cast<const Rigidbody*>(object->getUserPointer())->PartAt(childIndex);
}

// Destroy() marks only the object asked for; its children go with it at the end of the frame.
inline bool Dying(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (t->gameObject().IsDestroyPending()) return true;
    }
    return false;
}

}  // namespace sl::physics_detail
