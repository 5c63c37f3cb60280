#pragma once
// Conversions between the engine's glm types and Bullet's (physics sources only).
#include <btBulletDynamicsCommon.h>

#include "platform/object/Math.h"

namespace sl::bullet {

// What a Bullet object's user pointer points at: a collider, whose slot in the world is the
// object's user index (0 or more), or a body, whose object's user index is kUserBody.
constexpr int kUserBody = -2;
inline bool IsColliderObject(const btCollisionObject& o) { return o.getUserIndex() >= 0; }

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace sl::bullet
