/*
 * Answers ray and sphere queries through Bullet and turns its results back into colliders. A query
 * first brings shapes, or all transforms, up to date, then filters in two stages: needsCollision
 * looks at whole objects, and addSingleResult at the collider hit, because a body of several parts
 * is one object to Bullet. Raycast and RaycastAll share CastRay, which keeps the closest hit or
 * collects them all. Parked objects are out of Bullet, so a query does not meet them.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/loop/World.h"
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsInternal.h"

namespace sl {

using namespace bullet;
using namespace physics_detail;

// --- queries -------------------------------------------------------------------------

namespace {

// Reads the object's present layer: a mask of 5 lets layers 0 and 2 through. Colliders of a body
// with collision detection off are hidden too.
bool Accepts(unsigned mask, bool triggers, const Collider& c) {
    if (!InMask(mask, c.gameObject().layer())) return false;
    if (c.isTrigger() && !triggers) return false;
    const Rigidbody* rb = c.attachedRigidbody();
    return !rb || rb->detectCollisions();
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    unsigned mask = ~0u;
    bool triggers = true;
    std::vector<RaycastHit>* all = nullptr;
    btVector3 from, to;
    float length = 0;
    RaycastHit best;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (IsColliderObject(*o)) return Accepts(mask, triggers, *static_cast<const Collider*>(o->getUserPointer()));
        return o->getUserIndex() == kUserBody;  // each part is checked when hit
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex; this is the
        // partIndex_ set by RebuildBody. Without shape info, -1 stands for a lone shape.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOfObject(r.m_collisionObject, child);
        // Returning the fraction unchanged leaves the ray at its length, so a refused collider
        // does not hide what lies behind it.
        if (!c || !Accepts(mask, triggers, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(n);
        // A hit at fraction 0.25 of a ray 40 long is at distance 10.
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;  // keep going
        }
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() tests this pointer. It stays null when collecting all hits, so CastRay checks
        // the list in that case.
        m_collisionObject = r.m_collisionObject;
        best = hit;
        return r.m_hitFraction;
    }
};

}  // namespace

bool PhysicsWorld::CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* closest, std::vector<RaycastHit>* all) {
    const float len = glm::length(direction);
    // Written as negations so that NaN is refused along with zero and negative values.
    if (!(len > 1e-6f) || !(maxDistance > 0)) return false;
    if (autoSyncTransforms_) {
        SyncTransforms();
    } else {
        // Even without syncing transforms, bodies with changed parts need their rebuild, or the
        // ray would meet the old shape.
        FlushShapes();
    }
    // The cap also turns an infinite distance into a finite end point.
    const float dist = std::min(maxDistance, kMaxRayLength);
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(triggers);
    cb.all = all;
    cb.from = ToBt(origin);
    // The direction's length does not matter: (0, 0, 2) with a distance of 5 ends 5 away, not 10.
    cb.to = ToBt(origin + direction / len * dist);
    cb.length = dist;
    // Bullet's default (subsimplex) convex cast: about 0.1 mm high on a box's face, but it always
    // finds the box. The GJK cast misses thin boxes at random heights (a side ray 0.4 from a wall
    // face missed it at every other height), and a ray grazing a face reported a hit at distance 0.
    dynamics_->rayTest(cb.from, cb.to, cb);
    // Returns before closest is used, which is why RaycastAll may pass null for it.
    if (all) return !all->empty();
    if (!cb.hasHit()) return false;
    *closest = cb.best;
    return true;
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           unsigned layerMask, QueryTriggerInteraction triggers) {
    return CastRay(origin, direction, maxDistance, layerMask, triggers, &hit, nullptr);
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, unsigned layerMask, QueryTriggerInteraction triggers) {
    hits.clear();
    CastRay(origin, direction, maxDistance, layerMask, triggers, nullptr, &hits);
    // Bullet reports hits in no order of distance; equal distances keep the order in which they
    // came. If CastRay refused its input, the list is empty and the result is 0.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, unsigned layerMask,
                                QueryTriggerInteraction triggers) {
    results.clear();
    if (!(radius > 0)) return 0;
    if (autoSyncTransforms_) {
        SyncTransforms();
    } else {
        FlushShapes();
    }
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest needs only its shape and pose.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        unsigned mask = ~0u;
        bool triggers = true;
        std::vector<Collider*>* out = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (IsColliderObject(*o))
                return Accepts(mask, triggers, *static_cast<const Collider*>(o->getUserPointer()));
            return o->getUserIndex() == kUserBody;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet also reports points that are close but still apart; a positive distance is a
            // gap, not an overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe can be on either side of the pair.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            Collider* c = ColliderOfObject(other->getCollisionObject(), other->m_index);
            if (!c || !Accepts(mask, triggers, *c)) return 0;
            // One collider can give several contact points but is listed once.
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(triggers);
    cb.out = &results;
    dynamics_->contactTest(&probe, cb);
    return static_cast<int>(results.size());
}

}  // namespace sl
