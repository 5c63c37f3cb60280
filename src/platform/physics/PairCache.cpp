#include "platform/physics/PairCache.h"

#include <algorithm>

namespace sl::physics_detail {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
    if (getNumOverlappingPairs() > before) {
        Link(p0, p1);
        Link(p1, p0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Unlink(p0, p1);
        Unlink(p1, p0);
    }
    return info;
}

int PairCache::IndexOf(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    btBroadphasePair* pair = findPair(a, b);
    return pair ? static_cast<int>(pair - getOverlappingPairArrayPtr()) : -1;
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet's walk removes the lowest-placed pair first; a removal moves the last pair into the
    // gap, so the lowest is found again after each one.
    for (;;) {
        auto it = partners_.find(proxy);
        if (it == partners_.end() || it->second.empty()) return;
        int lowest = -1;
        btBroadphaseProxy* other = nullptr;
        for (btBroadphaseProxy* p : it->second) {
            const int i = IndexOf(proxy, p);
            if (i >= 0 && (lowest < 0 || i < lowest)) {
                lowest = i;
                other = p;
            }
        }
        if (!other) {
            partners_.erase(it);
            return;
        }
        removeOverlappingPair(proxy, other, dispatcher);
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    scratch_.clear();
    for (btBroadphaseProxy* p : it->second) {
        const int i = IndexOf(proxy, p);
        if (i >= 0) scratch_.push_back({i, p});
    }
    // Cleaning moves no pair; in index order, as Bullet's walk does it.
    std::sort(scratch_.begin(), scratch_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : scratch_) cleanOverlappingPair(getOverlappingPairArrayPtr()[entry.first], dispatcher);
}

void PairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b) { partners_[a].push_back(b); }

void PairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    auto it = partners_.find(a);
    if (it == partners_.end()) return;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), b);
    if (pos != list.end()) {
        *pos = list.back();
        list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
}

}  // namespace sl::physics_detail
