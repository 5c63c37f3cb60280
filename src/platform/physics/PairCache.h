#pragma once
// Bullet's hashed pair cache, which also knows each proxy's partners (physics folder only).
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>
#include <vector>

namespace sl::physics_detail {

// Bullet removes an object's pairs by walking every pair in the world, once to clean them and
// once to remove them: unloading a level of n objects costs n times all pairs. This cache keeps
// each proxy's partners, so both walks cost what the object touches, and it goes through them in
// the order Bullet's own walk would (lowest pair index first), which keeps the order of pairs and
// contact manifolds, and so every simulation, as it was.
class PairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);
    int IndexOf(btBroadphaseProxy* a, btBroadphaseProxy* b);
    // The partner list of a proxy, found by its unique id in an open-addressed table: a world in
    // motion adds and removes pairs every step, and this allocates nothing once lists have grown.
    std::vector<btBroadphaseProxy*>* Find(const btBroadphaseProxy* proxy);
    std::vector<btBroadphaseProxy*>& FindOrAdd(const btBroadphaseProxy* proxy);
    void Forget(const btBroadphaseProxy* proxy);
    size_t SlotOf(int id) const;
    void Grow();

    static constexpr uint32_t kEmpty = 0xffffffffu;
    struct Entry {
        int id = 0;              // the proxy's unique id
        uint32_t list = kEmpty;  // index into lists_; kEmpty: a free entry
    };
    std::vector<Entry> table_;  // a power of two long, at most half full
    size_t used_ = 0;
    std::vector<std::vector<btBroadphaseProxy*>> lists_;
    std::vector<uint32_t> freeLists_;  // emptied lists, kept with their capacity
    std::vector<std::pair<int, btBroadphaseProxy*>> scratch_;
};

}  // namespace sl::physics_detail
