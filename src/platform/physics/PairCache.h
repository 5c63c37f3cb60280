#pragma once
// Bullet's hashed pair cache, which also knows each proxy's partners (physics folder only).
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <unordered_map>
#include <vector>

namespace sl::physics_detail {

// Bullet removes an object's pairs by walking every pair in the world, once to clean them and
// once to remove them: unloading a level of n objects costs n times all pairs. This cache keeps
// each proxy's partners, so both walks cost what the object touches, and it goes through them in
// the order Bullet's own walk would (lowest pair index first), which keeps the order of pairs and
// contact manifolds, and so every simulation, as it was.
class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);
    int IndexOf(btBroadphaseProxy* a, btBroadphaseProxy* b);

    std::unordered_map<btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<std::pair<int, btBroadphaseProxy*>> scratch_;
};

}  // namespace sl::physics_detail
