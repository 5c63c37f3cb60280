/*
 * Forwards scene queries to the PhysicsWorld system of the given world and resolves the objects
 * behind a hit or a collision. No state is kept here: each query looks the system up through Of
 * and passes its arguments on, filling in a default mask or a length where the caller gave none.
 * The list queries collect into a local vector and return it, so finding nothing yields an empty
 * one.
 */
#include "platform/physics/Physics.h"

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace sl {

// The accessors follow the collider pointer when called, so a stored hit may be asked only while
// its collider is alive. Without a collider they return null.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// This is the object holding the other collider itself, which can be a child of the object that
// carries the body.
GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }

PhysicsWorld& Physics::Of(World& world) { return world.System<PhysicsWorld>(); }

bool Physics::Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) {
    PhysicsWorld& p = Of(world);
    return p.Raycast(origin, direction, hit, maxDistance, p.defaultRaycastLayers());
}

bool Physics::Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, QueryTriggerInteraction triggers) {
    return Of(world).Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(World& world, const Vec3& start, const Vec3& end, RaycastHit& hit, unsigned layerMask,
                       QueryTriggerInteraction triggers) {
    // The distance between the points becomes the ray's limit: from (0, 0, 0) to (0, 3, 4) it is
    // 5. The direction is passed on at that length, not normalized here.
    const Vec3 d = end - start;
    return Of(world).Raycast(start, d, hit, glm::length(d), layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
                                            unsigned layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Of(world).RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(World& world, const Vec3& center, float radius, unsigned layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    Of(world).OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

}  // namespace sl
