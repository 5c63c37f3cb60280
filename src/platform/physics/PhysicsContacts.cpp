#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PairCache.h"
#include "platform/physics/PhysicsInternal.h"

namespace sl {

using namespace bullet;
using namespace physics_detail;

// The serial tells apart successive users of one slot: an entry noted for serial 5 yields null
// once the slot holds serial 9.
Collider* PhysicsWorld::Live(uint32_t slot, uint32_t serial) const {
    if (slot >= slots_.size() || slots_[slot].serial != serial) return nullptr;
    return slots_[slot].collider;
}

// The slot of the collider behind a Bullet object (and child of its shape). Asked twice for every
// manifold: a collider's own object, the common case, takes no call (inline: this file only).
inline bool PhysicsWorld::SlotOf(const btCollisionObject* object, int childIndex, uint32_t& slot) const {
    const int index = object->getUserIndex();
    if (index >= 0) {
        slot = static_cast<uint32_t>(index);
        return slot < slots_.size() && slots_[slot].collider;
    }
    return index == kUserBody && BodyPartSlot(object, childIndex, slot);
}

bool PhysicsWorld::BodyPartSlot(const btCollisionObject* object, int childIndex, uint32_t& slot) const {
    const Collider* c = static_cast<const Rigidbody*>(object->getUserPointer())->PartAt(childIndex);
    if (!c || c->slot_ == Collider::kNoSlot) return false;
    slot = c->slot_;
    return true;
}

bool PhysicsWorld::PrevTouching(uint64_t key) const {
    // The binary search relies on contacts_ being sorted by key, which CollectContacts ensures
    // before it swaps the list in.
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != contacts_.end() && it->key == key;
}

void PhysicsWorld::CollectContacts() {
    newContacts_.clear();
    const int count = dispatcher_->getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher_->getInternalManifoldPointer();
    for (int i = 0; i < count; ++i) {
        // The point count and bodies sit at the end of a large record; fetch it ahead.
        if (i + 6 < count) {
            const char* end = reinterpret_cast<const char*>(manifolds[i + 6]) + sizeof(btPersistentManifold);
            __builtin_prefetch(end - 64);
            __builtin_prefetch(end - 128);
        }
        const btPersistentManifold* m = manifolds[i];
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        uint32_t slot0, slot1;
        if (!SlotOf(o0, first.m_index0, slot0) || !SlotOf(o1, first.m_index1, slot1) || slot0 == slot1) continue;
        btScalar nearest = first.getDistance();
        for (int k = 1; k < points; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        // Slots hold the colliders that are in Bullet now: nothing has left since the step.
        const uint32_t serial0 = slots_[slot0].serial;
        const uint32_t serial1 = slots_[slot1].serial;
        const bool aIsBody0 = serial0 < serial1;
        const uint32_t serialA = aIsBody0 ? serial0 : serial1;
        const uint32_t serialB = aIsBody0 ? serial1 : serial0;
        const uint32_t slotA = aIsBody0 ? slot0 : slot1;
        const uint32_t slotB = aIsBody0 ? slot1 : slot0;
        const uint64_t key = (static_cast<uint64_t>(serialA) << 32) | serialB;
        // Points linger a little beyond touch; only a real overlap begins a contact.
        if (nearest > 0 && !PrevTouching(key)) continue;
        // Only triggers have their own objects without contact response.
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        newContacts_.push_back({key, slotA, slotB, static_cast<uint32_t>(i), trigger, aIsBody0});
    }
    if (awayCount_ > 0) {
        // What went away keeps its contacts as they were until it comes back.
        auto away = [](const Collider* c) { return c->standalone_ ? c->away_ : (c->body_ && c->body_->away_); };
        for (const Contact& o : contacts_) {
            const Collider* a = Live(o.slotA, o.serialA());
            const Collider* b = Live(o.slotB, o.serialB());
            if (!a || !b || !(away(a) || away(b))) continue;
            Contact kept = o;
            kept.manifold = kNoManifold;
            newContacts_.push_back(kept);
        }
    }
    SortNewContacts();

    events_.clear();
    collisionData_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < newContacts_.size()) {
        if (j == newContacts_.size() || (i < contacts_.size() && contacts_[i].key < newContacts_[j].key)) {
            const Contact& o = contacts_[i++];
            const Collider* a = Live(o.slotA, o.serialA());
            const Collider* b = Live(o.slotB, o.serialB());
            if (a && b && StillPaired(*a, *b)) {
                // Nothing between two sleepers was looked at (a pair formed anew when one came
                // back from far away): what touched still does.
                kept_.push_back(o);
                kept_.back().manifold = kNoManifold;
                continue;
            }
            if (o.trigger && a && b) {
                events_.push_back({EventType::TriggerExit, o.slotA, o.serialA(), o.slotB, o.serialB(), 0});
            }
        } else if (i == contacts_.size() || newContacts_[j].key < contacts_[i].key) {
            const Contact& c = newContacts_[j++];
            if (c.trigger) {
                events_.push_back({EventType::TriggerEnter, c.slotA, c.serialA(), c.slotB, c.serialB(), 0});
                continue;
            }
            // Read the manifold now: callbacks may destroy what it belongs to.
            CollisionData d;
            const btPersistentManifold* m = dispatcher_->getInternalManifoldPointer()[c.manifold];
            d.count = std::min(m->getNumContacts(), Collision::kMaxContacts);
            Vec3 impulse(0.0f);
            for (int k = 0; k < d.count; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                const Vec3 n = FromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
                d.normalOnA[k] = c.aIsBody0 ? n : -n;
                d.point[k] = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
                d.separation[k] = p.getDistance();
                impulse += d.normalOnA[k] * p.getAppliedImpulse();
            }
            d.impulseOnA = impulse;
            auto velocityOf = [](const Collider* col) {
                const Rigidbody* rb = col->body_;
                if (!rb || !rb->inWorld_) return Vec3(0.0f);
                return rb->isKinematic_ ? FromBt(rb->body_->getLinearVelocity()) : rb->preStepVelocity_;
            };
            const Collider* a = slots_[c.slotA].collider;
            const Collider* b = slots_[c.slotB].collider;
            d.relativeVelocityOfB = velocityOf(b) - velocityOf(a);
            collisionData_.push_back(d);
            events_.push_back({EventType::CollisionEnter, c.slotA, c.serialA(), c.slotB, c.serialB(),
                               static_cast<uint32_t>(collisionData_.size() - 1)});
        } else {
            ++i;
            ++j;
        }
    }
    if (!kept_.empty()) {
        const auto mid = static_cast<std::ptrdiff_t>(newContacts_.size());
        newContacts_.insert(newContacts_.end(), kept_.begin(), kept_.end());
        std::inplace_merge(newContacts_.begin(), newContacts_.begin() + mid, newContacts_.end(),
                           [](const Contact& x, const Contact& y) { return x.key < y.key; });
        kept_.clear();
    }
    contacts_.swap(newContacts_);
}

// By key, each key once. The order depends on the keys alone, so sorting the keys beside an index
// and moving the contacts after gives what sorting the records would. A repeated key (two
// manifolds naming one pair) goes the comparison sort's way, which decides which of the two stays.
void PhysicsWorld::SortNewContacts() {
    constexpr size_t kRadixFrom = 64;
    if (newContacts_.size() >= kRadixFrom && RadixSortNewContacts()) return;
    std::sort(newContacts_.begin(), newContacts_.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
    newContacts_.erase(std::unique(newContacts_.begin(), newContacts_.end(),
                                   [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                       newContacts_.end());
}

// Least significant digit first, on a key cut down to the bits in which some keys differ:
// serials are small and close together, so two serials fit in about thirty bits, three passes.
// Leaves newContacts_ as it was and returns false when a key repeats.
bool PhysicsWorld::RadixSortNewContacts() {
    const size_t n = newContacts_.size();
    const uint32_t firstA = newContacts_[0].serialA(), firstB = newContacts_[0].serialB();
    uint32_t differA = 0, differB = 0;
    for (const Contact& c : newContacts_) {
        differA |= c.serialA() ^ firstA;
        differB |= c.serialB() ^ firstB;
    }
    // Bits above these are the same in every key, so the cut keys sort as the whole ones.
    const int bitsA = std::bit_width(differA), bitsB = std::bit_width(differB);
    const int keyBits = bitsA + bitsB;
    const int indexBits = std::bit_width(n - 1);
    if (keyBits == 0 || keyBits + indexBits >= 64) return false;  // the top bit marks placed ones below
    const uint64_t maskA = (uint64_t{1} << bitsA) - 1, maskB = (uint64_t{1} << bitsB) - 1;
    order_.resize(n);
    orderScratch_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Contact& c = newContacts_[i];
        const uint64_t key = ((c.serialA() & maskA) << bitsB) | (c.serialB() & maskB);
        order_[i] = (key << indexBits) | i;
    }
    constexpr int kMaxDigitBits = 11;  // a pass's counts stay within the first-level cache
    const int passes = (keyBits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (keyBits + passes - 1) / passes;
    const size_t buckets = size_t{1} << digitBits;
    const uint64_t digitMask = buckets - 1;
    radixCounts_.assign(buckets * static_cast<size_t>(passes), 0);
    uint32_t* counts = radixCounts_.data();
    for (int p = 0; p < passes; ++p) {
        uint32_t* count = counts + buckets * p;
        const int shift = indexBits + digitBits * p;
        for (const uint64_t v : order_) ++count[(v >> shift) & digitMask];
        uint32_t sum = 0;
        for (size_t d = 0; d < buckets; ++d) {
            const uint32_t here = count[d];
            count[d] = sum;
            sum += here;
        }
    }
    uint64_t* from = order_.data();
    uint64_t* to = orderScratch_.data();
    for (int p = 0; p < passes; ++p) {
        uint32_t* next = counts + buckets * p;
        const int shift = indexBits + digitBits * p;
        for (size_t i = 0; i < n; ++i) to[next[(from[i] >> shift) & digitMask]++] = from[i];
        std::swap(from, to);
    }
    for (size_t i = 1; i < n; ++i) {
        if ((from[i] >> indexBits) == (from[i - 1] >> indexBits)) return false;
    }
    // Each contact to its place, in place, a cycle of the permutation at a time (a copy would be
    // one more list the size of all contacts to pass through the cache every step).
    const uint64_t indexMask = (uint64_t{1} << indexBits) - 1;
    constexpr uint64_t kPlaced = ~uint64_t{0};
    for (size_t start = 0; start < n; ++start) {
        if (from[start] == kPlaced) continue;
        const Contact first = newContacts_[start];
        size_t at = start;
        for (;;) {
            const size_t source = static_cast<size_t>(from[at] & indexMask);
            from[at] = kPlaced;
            if (source == start) {
                newContacts_[at] = first;
                break;
            }
            newContacts_[at] = newContacts_[source];
            at = source;
        }
    }
    return true;
}

bool PhysicsWorld::StillPaired(const Collider& a, const Collider& b) const {
    auto object = [](const Collider& c) -> const btCollisionObject* {
        if (c.standalone_) return c.away_ ? nullptr : c.object_;
        if (!c.body_ || !c.body_->body_ || c.body_->away_ || !c.body_->inWorld_) return nullptr;
        return c.body_->body_.get();
    };
    const btCollisionObject* oa = object(a);
    const btCollisionObject* ob = object(b);
    if (!oa || !ob || oa->isActive() || ob->isActive()) return false;
    auto* pa = const_cast<btBroadphaseProxy*>(oa->getBroadphaseHandle());
    auto* pb = const_cast<btBroadphaseProxy*>(ob->getBroadphaseHandle());
    return pa && pb && pairCache_->findPair(pa, pb) != nullptr;
}

void PhysicsWorld::Dispatch() {
    if (events_.empty()) return;
    dispatching_ = true;
    // Each call walks collider, object, component list and components, which lie all over the
    // heap: each is asked for a few events ahead, once the one before it has arrived.
    auto fetchAhead = [this](size_t i) {
        auto colliders = [this](size_t j, auto&& f) {
            if (j >= events_.size()) return;
            const Event& e = events_[j];
            if (const Collider* a = Live(e.slotA, e.serialA)) f(*a);
            if (const Collider* b = Live(e.slotB, e.serialB)) f(*b);
        };
        colliders(i + 6, [](const Collider& c) { __builtin_prefetch(&c); });
        colliders(i + 4, [](const Collider& c) {
            const GameObject& go = c.gameObject();
            __builtin_prefetch(&go);
            __builtin_prefetch(&go.components());
            __builtin_prefetch(&go.transform());
        });
        colliders(i + 2, [](const Collider& c) {
            const GameObject& go = c.gameObject();
            const auto& components = go.components();
            for (size_t k = go.NextContactListener(0), fetched = 0; k < components.size() && fetched < 4;
                 k = go.NextContactListener(k + 1), ++fetched) {
                const char* comp = reinterpret_cast<const char*>(components[k].get());
                __builtin_prefetch(comp);
                __builtin_prefetch(comp + 63);
            }
        });
    };
    for (size_t i = 0; i < events_.size(); ++i) {
        fetchAhead(i);
        const Event e = events_[i];
        Collider* a = Live(e.slotA, e.serialA);
        Collider* b = Live(e.slotB, e.serialB);
        if (!a || !b) continue;
        Deliver(e, e.slotA, e.serialA, e.slotB, e.serialB, true);
        a = Live(e.slotA, e.serialA);
        b = Live(e.slotB, e.serialB);
        if (!a || !b) continue;
        Deliver(e, e.slotB, e.serialB, e.slotA, e.serialA, false);
    }
    dispatching_ = false;
}

void PhysicsWorld::Deliver(const Event& e, uint32_t selfSlot, uint32_t selfSerial, uint32_t otherSlot,
                           uint32_t otherSerial, bool selfIsA) {
    const char* what = e.type == EventType::TriggerEnter  ? "OnTriggerEnter"
                       : e.type == EventType::TriggerExit ? "OnTriggerExit"
                                                          : "OnCollisionEnter";
    const FrameCall call = e.type == EventType::TriggerEnter  ? kCallsTriggerEnter
                           : e.type == EventType::TriggerExit ? kCallsTriggerExit
                                                              : kCallsCollisionEnter;
    // Both the collider's object and, when it rides on a body elsewhere, the body's object hear it.
    for (int target = 0; target < 2; ++target) {
        for (size_t k = 0;; ++k) {
            // Each call may have destroyed, deactivated or disabled either side.
            Collider* self = Live(selfSlot, selfSerial);
            Collider* other = Live(otherSlot, otherSerial);
            if (!self || !other) return;
            if (Dying(self->gameObject()) || Dying(other->gameObject())) return;
            GameObject* go = &self->gameObject();
            if (target == 1) {
                if (!self->body_ || &self->body_->gameObject() == go) break;
                go = &self->body_->gameObject();
            }
            // One that does not listen would do nothing, so nothing can have changed either: the
            // checks above hold for the next that does. A call may add listeners; they are counted.
            k = go->NextContactListener(k);
            const auto& components = go->components();
            if (k >= components.size()) break;
            Component* comp = components[k].get();
            if (!comp->Hears(call) || !comp->awoken() || comp->IsDestroyPending()) continue;
            switch (e.type) {
                case EventType::TriggerEnter:
                    world().Guard(comp, what, [comp, other] { comp->OnTriggerEnter(*other); });
                    break;
                case EventType::TriggerExit:
                    world().Guard(comp, what, [comp, other] { comp->OnTriggerExit(*other); });
                    break;
                case EventType::CollisionEnter: {
                    const CollisionData& d = collisionData_[e.data];
                    const float sign = selfIsA ? 1.0f : -1.0f;
                    Collision collision;
                    collision.collider = other;
                    collision.rigidbody = other->body_;
                    collision.relativeVelocity = d.relativeVelocityOfB * sign;
                    collision.impulse = d.impulseOnA * sign;
                    collision.contactCount = d.count;
                    for (int p = 0; p < d.count; ++p) {
                        collision.contacts[p] = {d.point[p], d.normalOnA[p] * sign, d.separation[p], self, other};
                    }
                    world().Guard(comp, what, [comp, &collision] { comp->OnCollisionEnter(collision); });
                    break;
                }
            }
        }
    }
}

}  // namespace sl
