#include "platform/physics/PairCache.h"

#include <algorithm>

namespace sl::physics_detail {

// The broadphase offers every overlap of a moved box each step, mostly pairs that exist already.
// Those are found before the filter is asked: it would read both objects, and its answer cannot
// matter, since an existing pair stays whatever it says (the broadphase ignores what this returns).
btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
    if (btBroadphasePair* existing = findPair(p0, p1)) return existing;
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
    if (pair) {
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
        std::vector<btBroadphaseProxy*>* partners = Find(proxy);
        if (!partners) return;
        int lowest = -1;
        btBroadphaseProxy* other = nullptr;
        for (btBroadphaseProxy* p : *partners) {
            const int i = IndexOf(proxy, p);
            if (i >= 0 && (lowest < 0 || i < lowest)) {
                lowest = i;
                other = p;
            }
        }
        if (!other) {
            Forget(proxy);
            return;
        }
        removeOverlappingPair(proxy, other, dispatcher);
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    std::vector<btBroadphaseProxy*>* partners = Find(proxy);
    if (!partners) return;
    scratch_.clear();
    for (btBroadphaseProxy* p : *partners) {
        const int i = IndexOf(proxy, p);
        if (i >= 0) scratch_.push_back({i, p});
    }
    // Cleaning moves no pair; in index order, as Bullet's walk does it.
    std::sort(scratch_.begin(), scratch_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : scratch_) cleanOverlappingPair(getOverlappingPairArrayPtr()[entry.first], dispatcher);
}

void PairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b) { FindOrAdd(a).push_back(b); }

void PairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    std::vector<btBroadphaseProxy*>* list = Find(a);
    if (!list) return;
    auto pos = std::find(list->begin(), list->end(), b);
    if (pos != list->end()) {
        *pos = list->back();
        list->pop_back();
    }
    if (list->empty()) Forget(a);
}

size_t PairCache::SlotOf(int id) const { return (static_cast<uint32_t>(id) * 0x9e3779b1u) & (table_.size() - 1); }

std::vector<btBroadphaseProxy*>* PairCache::Find(const btBroadphaseProxy* proxy) {
    if (table_.empty()) return nullptr;
    const int id = proxy->getUid();
    for (size_t i = SlotOf(id);; i = (i + 1) & (table_.size() - 1)) {
        const Entry& e = table_[i];
        if (e.list == kEmpty) return nullptr;
        if (e.id == id) return &lists_[e.list];
    }
}

std::vector<btBroadphaseProxy*>& PairCache::FindOrAdd(const btBroadphaseProxy* proxy) {
    if (std::vector<btBroadphaseProxy*>* list = Find(proxy)) return *list;
    if ((used_ + 1) * 2 > table_.size()) Grow();
    uint32_t list;
    if (!freeLists_.empty()) {
        list = freeLists_.back();
        freeLists_.pop_back();
    } else {
        list = static_cast<uint32_t>(lists_.size());
        lists_.emplace_back();
    }
    size_t i = SlotOf(proxy->getUid());
    while (table_[i].list != kEmpty) i = (i + 1) & (table_.size() - 1);
    table_[i] = {proxy->getUid(), list};
    ++used_;
    return lists_[list];
}

void PairCache::Forget(const btBroadphaseProxy* proxy) {
    if (table_.empty()) return;
    const size_t mask = table_.size() - 1;
    size_t i = SlotOf(proxy->getUid());
    while (table_[i].list == kEmpty || table_[i].id != proxy->getUid()) {
        if (table_[i].list == kEmpty) return;
        i = (i + 1) & mask;
    }
    lists_[table_[i].list].clear();
    freeLists_.push_back(table_[i].list);
    --used_;
    // Close the gap: move back every later entry of the run that would no longer be found.
    for (size_t j = (i + 1) & mask; table_[j].list != kEmpty; j = (j + 1) & mask) {
        const size_t home = SlotOf(table_[j].id);
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        table_[i] = table_[j];
        i = j;
    }
    table_[i] = {};
}

void PairCache::Grow() {
    std::vector<Entry> old;
    old.swap(table_);
    table_.assign(old.empty() ? 1024 : old.size() * 2, Entry{});
    const size_t mask = table_.size() - 1;
    for (const Entry& e : old) {
        if (e.list == kEmpty) continue;
        size_t i = SlotOf(e.id);
        while (table_[i].list != kEmpty) i = (i + 1) & mask;
        table_[i] = e;
    }
}

}  // namespace sl::physics_detail
