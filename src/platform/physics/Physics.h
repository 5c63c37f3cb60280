/*
 * Offers static query functions that take the world as their first argument, so game code can cast
 * rays and test spheres without fetching the PhysicsWorld itself.
 */
#pragma once
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace sl {

class World;

// Scene queries against a world's physics, in the words game code uses.
struct Physics {
    static constexpr float kInfinity = PhysicsWorld::kInfinity;
    // All bits are set, so no layer is filtered out, including the one that the short Raycast
    // leaves out.
    static constexpr unsigned kAllLayers = ~0u;

    static PhysicsWorld& Of(World& world);

    // Against the default ray layers (every layer but "Ignore Raycast").
    static bool Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity);
    // A mask has to follow an explicit maxDistance; a single number after hit selects the overload
    // above and is taken as the distance.
    static bool Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                        unsigned layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Anything between two points.
    static bool Linecast(World& world, const Vec3& start, const Vec3& end, RaycastHit& hit, unsigned layerMask,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                              float maxDistance, unsigned layerMask,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Returns colliders only, without points or normals; the pointers are not owned by the caller.
    static std::vector<Collider*> OverlapSphere(World& world, const Vec3& center, float radius, unsigned layerMask,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace sl
