#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/data/Layers.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

using namespace bullet;

namespace {

constexpr float kMaxRayLength = 1e6f;
constexpr size_t kShuffledCompoundParts = 64;

// Root transforms are most of the scene; their world pose is their local one, no matrix needed.
Vec3 WorldPosition(const Transform& t) { return t.parent() ? t.position() : t.localPosition(); }
Quat WorldRotation(const Transform& t) { return t.parent() ? t.rotation() : t.localRotation(); }
Vec3 WorldScale(const Transform& t) { return t.parent() ? t.lossyScale() : t.localScale(); }

btTransform WorldPose(const Transform& t) { return Pose(WorldPosition(t), WorldRotation(t)); }

// Pose of a collider's volume: the transform's pose moved by the scaled center offset.
btTransform VolumePose(const Transform& t, const Vec3& center, const Vec3& scale) {
    const Quat r = WorldRotation(t);
    if (center == Vec3(0.0f)) return Pose(WorldPosition(t), r);
    return Pose(WorldPosition(t) + r * (scale * center), r);
}

bool InMask(unsigned mask, int layer) { return ((mask >> (static_cast<unsigned>(layer) & 31u)) & 1u) != 0; }

// The shape of a collider behind a Bullet object (the child's for a body of several colliders).
// Its user pointer is the collider; its user indices hold the collider's slot and serial, so
// contacts need not touch the collider itself.
const btCollisionShape* ShapeOfObject(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    return shape;
}

Collider* ColliderOfObject(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() != kUserCollider && object->getUserIndex() != kUserBody) return nullptr;
    const btCollisionShape* shape = ShapeOfObject(object, childIndex);
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

// Destroy() marks only the object asked for; its children go with it at the end of the frame.
bool Dying(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (t->gameObject().IsDestroyPending()) return true;
    }
    return false;
}

}  // namespace

// Who may meet whom; asked whenever the broadphase sees two bounding boxes overlap, so it reads
// only what sits in the proxies and objects: layer bits in the proxies' group and mask, the
// owning body's id (0: static scenery) and the ragdoll key in the objects' user indices.
struct PhysicsFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex2() == o1->getUserIndex2()) return false;  // both scenery, or one body
        const int ragdoll = o0->getUserIndex3();
        return ragdoll == 0 || ragdoll != o1->getUserIndex3();
    }
};

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world) {
    layerMatrix_.fill(~0u);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    filter_ = std::make_unique<PhysicsFilter>();
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static scenery sleeps; we refresh its boxes ourselves when it moves.
    dynamics_->setForceUpdateAllAabbs(false);
    dynamics_->setGravity(ToBt(gravity_));
    LoadLayerSettings();
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left already (scenes go before services); cut loose the rest.
    for (Joint& j : joints_) {
        if (j.inWorld) dynamics_->removeConstraint(j.constraint.get());
    }
    joints_.clear();
    for (Rigidbody* rb : bodies_) {
        if (rb->inWorld_) dynamics_->removeRigidBody(rb->body_.get());
        rb->inWorld_ = false;
        rb->registered_ = false;
        rb->physics_ = nullptr;
        rb->parts_.clear();
        rb->triggers_.clear();
    }
    for (Collider* c : standalone_) {
        dynamics_->removeCollisionObject(c->object_);
        c->object_ = nullptr;
    }
    for (Slot& s : slots_) {
        if (!s.collider) continue;
        DestroyShape(s.collider->shape_);
        s.collider->shape_ = nullptr;
        s.collider->slot_ = Collider::kNoSlot;
        s.collider->body_ = nullptr;
        s.collider->physics_ = nullptr;
    }
    dynamics_.reset();
}

void PhysicsWorld::LoadLayerSettings() {
    Layers& layers = world().System<Layers>();
    const int ignoreRaycast = layers.NameToLayer("Ignore Raycast");
    if (ignoreRaycast >= 0) defaultRaycastLayers_ = ~(1u << ignoreRaycast);

    const std::string path = world().ContentPath("layers.json");
    std::ifstream in(path);
    if (!in) return;
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("ignoreCollisions")) return;  // Layers reports bad files
    const nlohmann::json& list = doc["ignoreCollisions"];
    if (!list.is_array()) {
        Log::Error("{}: ignoreCollisions: expected a list of [\"LayerA\", \"LayerB\"] pairs", path);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string()) {
            Log::Error("{}: ignoreCollisions[{}]: expected [\"LayerA\", \"LayerB\"]", path, i);
            continue;
        }
        const int a = layers.NameToLayer(e[0].get<std::string>());
        const int b = layers.NameToLayer(e[1].get<std::string>());
        if (a < 0 || b < 0) {
            Log::Error("{}: ignoreCollisions[{}]: unknown layer \"{}\"", path, i,
                       a < 0 ? e[0].get<std::string>() : e[1].get<std::string>());
            continue;
        }
        IgnoreLayerCollision(a, b, true);
    }
}

// --- settings ------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(ToBt(g));
    // Bullet only tells bodies that are awake; sleeping ones must wake to feel the change.
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_ || rb->isKinematic_ || !rb->useGravity_) continue;
        rb->body_->setGravity(ToBt(g));
        rb->body_->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    if (GetIgnoreLayerCollision(layerA, layerB) == ignore) return;
    const uint32_t a = 1u << layerA, b = 1u << layerB;
    if (ignore) {
        layerMatrix_[static_cast<size_t>(layerA)] &= ~b;
        layerMatrix_[static_cast<size_t>(layerB)] &= ~a;
    } else {
        layerMatrix_[static_cast<size_t>(layerA)] |= b;
        layerMatrix_[static_cast<size_t>(layerB)] |= a;
    }
    // Pairs are filtered when they form: everything meets the broadphase again.
    for (Rigidbody* rb : bodies_) RefilterBody(*rb, false);
    for (Collider* c : standalone_) Refilter(*c);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !InMask(layerMatrix_[static_cast<size_t>(layerA)], layerB);
}

unsigned PhysicsWorld::collisionMask(int layer) const {
    if (layer < 0 || layer > 31) return 0;
    return layerMatrix_[static_cast<size_t>(layer)];
}

size_t PhysicsWorld::colliderCount() const { return slots_.size() - freeSlots_.size(); }

// --- the step ------------------------------------------------------------------------

void PhysicsWorld::Run(FramePhase, float deltaTime) { Step(deltaTime); }

void PhysicsWorld::Step(float dt) {
    if (dt <= 0 || dispatching_) return;
    Sync(false);
    // No substeps: the world's fixed step is the simulation step.
    dynamics_->stepSimulation(dt, 0, dt);
    ++stepCount_;
    WriteBack();
    CollectContacts();
    Dispatch();
}

void PhysicsWorld::SyncTransforms() { Sync(true); }

void PhysicsWorld::Sync(bool refreshBoxes) {
    FlushShapes();
    reattach_.clear();
    refilter_.clear();
    // Only bodies with a Bullet body; one that carries nothing but triggers has none.
    for (size_t i = 0; i < worldBodies_.size(); ++i) {
        Rigidbody* rb = worldBodies_[i];
        // A new layer means new pairs; done after the loop, which re-adding would reorder.
        if (rb->gameObject().layer() != rb->layer_) refilter_.push_back(rb);
        btRigidBody& body = *rb->body_;
        if (!rb->isKinematic_) rb->preStepVelocity_ = FromBt(body.getLinearVelocity());
        const Transform& t = rb->transform();
        const unsigned v = t.version();
        const bool moved = v != rb->syncedVersion_;
        if (moved) {
            rb->syncedVersion_ = v;
            const btTransform pose = WorldPose(t);
            body.setWorldTransform(pose);
            if (!rb->isKinematic_) {
                // Moved by hand: a teleport that keeps the body's velocity.
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
        }
        UpdateBodyParts(*rb, moved);
        // The step refreshes the boxes of awake objects itself; a query between steps cannot wait.
        if (moved && refreshBoxes) dynamics_->updateSingleAabb(&body);
    }
    const size_t own = standalone_.size();
    for (size_t i = 0; i < own; ++i) {
        // The colliders and their objects lie all over the heap: ask for them a few ahead.
        if (i + 8 < own) __builtin_prefetch(standalone_[i + 8]);
        if (i + 4 < own) {
            const Collider* ahead = standalone_[i + 4];
            const char* t = reinterpret_cast<const char*>(&ahead->transform());
            __builtin_prefetch(t);
            __builtin_prefetch(t + 64);
            __builtin_prefetch(t + 128);
            __builtin_prefetch(t + 192);
            const char* o = reinterpret_cast<const char*>(ahead->object_);
            __builtin_prefetch(o, 1);
            __builtin_prefetch(o + 64, 1);
            __builtin_prefetch(o + 320, 1);
            __builtin_prefetch(o + 384, 1);
        }
        Collider* c = standalone_[i];
        const int layer = c->gameObject().layer();
        if (layer != c->layer_) {
            c->layer_ = layer;
            Refilter(*c);
        }
        const Transform& t = c->transform();
        const unsigned v = t.version();
        if (v == c->syncedVersion_) continue;
        c->syncedVersion_ = v;
        if (t.parent() != c->parentSeen_) {
            reattach_.push_back(c);
            continue;
        }
        PlaceStandalone(*c);
        if (!c->body_) {
            dynamics_->updateSingleAabb(c->object_);
            WakeBodiesAround(*c->object_);
        } else if (refreshBoxes) {
            dynamics_->updateSingleAabb(c->object_);
        }
    }
    for (Rigidbody* rb : refilter_) {
        if (rb->inWorld_) RefilterBody(*rb, false);  // its triggers follow their own objects' layers
    }
    refilter_.clear();
    for (size_t i = 0; i < reattach_.size(); ++i) {
        Reattach(*reattach_[i], false);
    }
    reattach_.clear();
    FlushShapes();
}

void PhysicsWorld::MarkShapeDirty(Rigidbody& rb) {
    if (rb.shapeDirty_ || !rb.registered_) return;
    rb.shapeDirty_ = true;
    dirtyBodies_.push_back(&rb);
}

void PhysicsWorld::FlushShapes() {
    // By index: a rebuild never marks another body, but stay safe if it does.
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* rb = dirtyBodies_[i];
        if (rb->shapeDirty_) RebuildBody(*rb);
    }
    dirtyBodies_.clear();
}

void PhysicsWorld::UpdateBodyParts(Rigidbody& rb, bool bodyMoved) {
    if (rb.parts_.empty()) return;
    auto* compound = rb.compound_ && rb.body_->getCollisionShape() == rb.compound_.get()
                         ? static_cast<btCompoundShape*>(rb.compound_.get())
                         : nullptr;
    bool changed = false;
    btTransform inverse;
    bool haveInverse = false;
    for (Collider* p : rb.parts_) {
        const Transform& pt = p->transform();
        const bool own = &p->gameObject() == &rb.gameObject();
        if (own) {
            if (!bodyMoved) continue;
        } else {
            const unsigned pv = pt.version();
            if (pv == p->syncedVersion_) continue;
            p->syncedVersion_ = pv;
            if (pt.parent() != p->parentSeen_) {
                reattach_.push_back(p);
                continue;
            }
        }
        const Vec3 scale = WorldScale(pt);
        const bool resized = scale != p->appliedScale_;
        if (resized) {
            p->ApplyDimensions(*p->shape_, scale);
            p->appliedScale_ = scale;
            changed = true;
        }
        if (!compound || p->partIndex_ < 0) continue;
        btTransform local;
        if (own) {
            if (!resized) continue;
            local.setIdentity();
            local.setOrigin(ToBt(scale * p->center_));
        } else {
            if (!haveInverse) {
                inverse = rb.body_->getWorldTransform().inverse();
                haveInverse = true;
            }
            local = inverse * VolumePose(pt, p->center_, scale);
        }
        if (resized || !(local == compound->getChildTransform(p->partIndex_))) {
            compound->updateChildTransform(p->partIndex_, local, false);
            changed = true;
        }
    }
    if (!changed) return;
    if (compound) compound->recalculateLocalAabb();
    if (!rb.isKinematic_) rb.ApplySettings();  // inertia follows the new size
    dynamics_->updateSingleAabb(rb.body_.get());
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    const Transform& t = c.transform();
    const Vec3 scale = WorldScale(t);
    if (scale != c.appliedScale_) {
        c.ApplyDimensions(*c.shape_, scale);
        c.appliedScale_ = scale;
    }
    c.object_->setWorldTransform(VolumePose(t, c.center_, scale));
}

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& object) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* b = btRigidBody::upcast(o); b && !b->isStaticOrKinematicObject() && !b->isActive()) {
                b->activate(true);
            }
            return true;
        }
    } waker;
    btVector3 mn, mx;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), mn, mx);
    broadphase_->aabbTest(mn, mx, waker);
}

void PhysicsWorld::WriteBack() {
    writeOrder_.clear();
    bool nested = false;
    for (Rigidbody* rb : worldBodies_) {
        if (rb->isKinematic_) continue;
        const bool active = rb->body_->isActive();
        // The step that sends a body to sleep still moved it.
        if (!active && !rb->awake_) continue;
        rb->awake_ = active;
        int depth = 0;
        for (const Transform* p = rb->transform().parent(); p; p = p->parent()) ++depth;
        nested = nested || depth > 0;
        writeOrder_.push_back({depth, rb});
    }
    // Parents first, so a child's world pose is not undone by its parent moving after it.
    if (nested) {
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyOrder& a, const BodyOrder& b) { return a.depth < b.depth; });
    }
    for (const BodyOrder& o : writeOrder_) {
        Rigidbody& rb = *o.body;
        const btTransform& w = rb.body_->getWorldTransform();
        Transform& t = rb.transform();
        t.SetPosition(FromBt(w.getOrigin()));
        t.SetRotation(FromBt(w.getRotation()));
        rb.syncedVersion_ = t.version();
    }
}

Collider* PhysicsWorld::Live(uint32_t slot, uint32_t serial) const {
    if (slot >= slots_.size() || slots_[slot].serial != serial) return nullptr;
    return slots_[slot].collider;
}

bool PhysicsWorld::PrevTouching(uint64_t key) const {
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
        const btCollisionShape* s0 = ShapeOfObject(o0, first.m_index0);
        const btCollisionShape* s1 = ShapeOfObject(o1, first.m_index1);
        if (!s0 || !s1 || s0->getUserIndex() < 0 || s1->getUserIndex() < 0 || s0 == s1) continue;
        btScalar nearest = first.getDistance();
        for (int k = 1; k < points; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        const auto serial0 = static_cast<uint32_t>(s0->getUserIndex2());
        const auto serial1 = static_cast<uint32_t>(s1->getUserIndex2());
        const bool aIsBody0 = serial0 < serial1;
        const uint32_t serialA = aIsBody0 ? serial0 : serial1;
        const uint32_t serialB = aIsBody0 ? serial1 : serial0;
        const auto slotA = static_cast<uint32_t>((aIsBody0 ? s0 : s1)->getUserIndex());
        const auto slotB = static_cast<uint32_t>((aIsBody0 ? s1 : s0)->getUserIndex());
        const uint64_t key = (static_cast<uint64_t>(serialA) << 32) | serialB;
        // Points linger a little beyond touch; only a real overlap begins a contact.
        if (nearest > 0 && !PrevTouching(key)) continue;
        // Only triggers have their own objects without contact response.
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        newContacts_.push_back({key, slotA, serialA, slotB, serialB, trigger, m, aIsBody0});
    }
    std::sort(newContacts_.begin(), newContacts_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    newContacts_.erase(std::unique(newContacts_.begin(), newContacts_.end(),
                                   [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                       newContacts_.end());

    events_.clear();
    collisionData_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < newContacts_.size()) {
        if (j == newContacts_.size() || (i < contacts_.size() && contacts_[i].key < newContacts_[j].key)) {
            const Contact& o = contacts_[i++];
            if (o.trigger && Live(o.slotA, o.serialA) && Live(o.slotB, o.serialB)) {
                events_.push_back({EventType::TriggerExit, o.slotA, o.serialA, o.slotB, o.serialB, 0});
            }
        } else if (i == contacts_.size() || newContacts_[j].key < contacts_[i].key) {
            const Contact& c = newContacts_[j++];
            if (c.trigger) {
                events_.push_back({EventType::TriggerEnter, c.slotA, c.serialA, c.slotB, c.serialB, 0});
                continue;
            }
            // Read the manifold now: callbacks may destroy what it belongs to.
            CollisionData d;
            const btPersistentManifold* m = c.manifold;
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
            events_.push_back({EventType::CollisionEnter, c.slotA, c.serialA, c.slotB, c.serialB,
                               static_cast<uint32_t>(collisionData_.size() - 1)});
        } else {
            ++i;
            ++j;
        }
    }
    contacts_.swap(newContacts_);
}

void PhysicsWorld::Dispatch() {
    if (events_.empty()) return;
    dispatching_ = true;
    for (size_t i = 0; i < events_.size(); ++i) {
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
    Collision collision;
    const char* what = e.type == EventType::TriggerEnter  ? "OnTriggerEnter"
                       : e.type == EventType::TriggerExit ? "OnTriggerExit"
                                                          : "OnCollisionEnter";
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
            const auto& components = go->components();
            if (k >= components.size()) break;
            Component* comp = components[k].get();
            if (!comp->awoken() || comp->IsDestroyPending()) continue;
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

// --- membership ----------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    if (bodyByObject_.empty()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        auto it = bodyByObject_.find(&t->gameObject());
        if (it != bodyByObject_.end()) return it->second;
    }
    return nullptr;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.inWorld()) return;
    c.physics_ = this;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    if (++nextSerial_ == 0) ++nextSerial_;
    c.slot_ = slot;
    c.serial_ = nextSerial_;
    slots_[slot] = {&c, c.serial_};
    Attach(c);
}

void PhysicsWorld::Attach(Collider& c) {
    c.shape_ = c.CreateShape(*this);
    c.shape_->setUserPointer(&c);
    c.shape_->setUserIndex(static_cast<int>(c.slot_));
    c.shape_->setUserIndex2(static_cast<int>(c.serial_));
    const Transform& t = c.transform();
    c.layer_ = c.gameObject().layer();
    c.parentSeen_ = t.parent();
    c.syncedVersion_ = t.version();
    c.appliedScale_ = WorldScale(t);
    c.ApplyDimensions(*c.shape_, c.appliedScale_);
    c.partIndex_ = -1;

    Rigidbody* rb = FindBody(c);
    c.body_ = rb;
    if (rb && !c.isTrigger_) {
        c.standalone_ = false;
        c.bodyIndex_ = rb->parts_.size();
        rb->parts_.push_back(&c);
        // One rebuild for all the colliders of a load, before the next step or query.
        MarkShapeDirty(*rb);
        return;
    }
    c.standalone_ = true;
    c.object_ = AcquireObject();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_);
    o.setUserPointer(&c);
    o.setUserIndex(kUserCollider);
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb) {
        // A trigger riding on a body: its own object that follows the body's transform.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o.setCollisionFlags(flags);
    PlaceStandalone(c);
    AddObject(o, c.layer_, rb, rb ? rb->detectCollisions_ : true);
    o.forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (rb) {
        c.bodyIndex_ = rb->triggers_.size();
        rb->triggers_.push_back(&c);
    }
    c.listIndex_ = standalone_.size();
    standalone_.push_back(&c);
    if (!rb) WakeBodiesAround(o);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.inWorld()) return;
    Detach(c);
    ReleaseSlot(c);
}

void PhysicsWorld::ReleaseSlot(Collider& c) {
    slots_[c.slot_] = {};
    freeSlots_.push_back(c.slot_);
    c.slot_ = Collider::kNoSlot;
    c.serial_ = 0;
}

void PhysicsWorld::Detach(Collider& c) {
    Rigidbody* rb = c.body_;
    c.body_ = nullptr;
    c.partIndex_ = -1;
    if (c.standalone_) {
        c.standalone_ = false;
        dynamics_->removeCollisionObject(c.object_);
        ReleaseObject(c.object_);
        c.object_ = nullptr;
        Collider* last = standalone_.back();
        standalone_[c.listIndex_] = last;
        last->listIndex_ = c.listIndex_;
        standalone_.pop_back();
        if (rb && c.bodyIndex_ < rb->triggers_.size() && rb->triggers_[c.bodyIndex_] == &c) {
            Collider* last = rb->triggers_.back();
            rb->triggers_[c.bodyIndex_] = last;
            last->bodyIndex_ = c.bodyIndex_;
            rb->triggers_.pop_back();
        }
    } else if (rb && c.bodyIndex_ < rb->parts_.size() && rb->parts_[c.bodyIndex_] == &c) {
        // A hole keeps the order of the other parts; the rebuild closes it.
        rb->parts_[c.bodyIndex_] = nullptr;
        ++rb->partHoles_;
        MarkShapeDirty(*rb);
    }
    // Nothing in Bullet refers to the shape any more.
    DestroyShape(c.shape_);
    c.shape_ = nullptr;
}

void PhysicsWorld::Reattach(Collider& c, bool freshContacts) {
    if (!c.inWorld()) return;
    if (freshContacts) {
        Unregister(c);
        Register(c);
        return;
    }
    // Same slot and serial: what it was touching stays touched, no second enter.
    Detach(c);
    Attach(c);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.registered_) return;
    rb.physics_ = this;
    auto [it, fresh] = bodyByObject_.emplace(&rb.gameObject(), &rb);
    if (!fresh) {
        Log::Warning("{}: a second Rigidbody on one object is ignored", rb.DebugName());
        return;
    }
    rb.registered_ = true;
    if (rb.id_ == 0) rb.id_ = ++nextBodyId_;
    rb.listIndex_ = bodies_.size();
    bodies_.push_back(&rb);
    rb.layer_ = rb.gameObject().layer();
    rb.awake_ = false;
    // Colliders below that now ride on this body rather than on one further up, or on none.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        if (c->inWorld() && c->body_ != &rb && FindBody(*c) == &rb) Reattach(*c, false);
    }
    RebuildBody(rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb.registered_) return;
    RemoveJointsOf(rb, true);
    if (rb.inWorld_) RemoveBodyFromWorld(rb);
    rb.registered_ = false;
    if (rb.shapeDirty_) {
        rb.shapeDirty_ = false;
        dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), &rb), dirtyBodies_.end());
    }
    auto it = bodyByObject_.find(&rb.gameObject());
    if (it != bodyByObject_.end() && it->second == &rb) bodyByObject_.erase(it);
    Rigidbody* last = bodies_.back();
    bodies_[rb.listIndex_] = last;
    last->listIndex_ = rb.listIndex_;
    bodies_.pop_back();
    // Its colliders move to the next body up, or become scenery; those about to go just leave.
    std::vector<Collider*> orphans;
    for (Collider* c : rb.parts_) {
        if (c) orphans.push_back(c);
    }
    rb.parts_.clear();
    rb.partHoles_ = 0;
    orphans.insert(orphans.end(), rb.triggers_.begin(), rb.triggers_.end());
    rb.triggers_.clear();
    for (Collider* c : orphans) {
        Detach(*c);
        if (c->isActiveAndEnabled() && !Dying(c->gameObject()) && !c->IsDestroyPending()) {
            Attach(*c);
        } else {
            ReleaseSlot(*c);
        }
    }
    rb.compound_.reset();
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    rb.shapeDirty_ = false;
    if (rb.partHoles_ > 0) {
        size_t w = 0;
        for (Collider* p : rb.parts_) {
            if (!p) continue;
            p->bodyIndex_ = w;
            rb.parts_[w++] = p;
        }
        rb.parts_.resize(w);
        rb.partHoles_ = 0;
    }
    if (rb.inWorld_) RemoveBodyFromWorld(rb);
    if (!rb.registered_) return;
    const bool wanted = rb.gameObject().activeInHierarchy() && (!rb.isKinematic_ || !rb.parts_.empty());
    if (!wanted && !rb.body_) return;
    btRigidBody& body = rb.Body();
    const btTransform pose = WorldPose(rb.transform());
    body.setWorldTransform(pose);
    btCollisionShape* shape = nullptr;
    const bool single = rb.parts_.size() == 1 && &rb.parts_[0]->gameObject() == &rb.gameObject() &&
                        rb.parts_[0]->center_ == Vec3(0.0f);
    if (rb.parts_.empty()) {
        if (!rb.empty_) rb.empty_ = std::make_unique<btEmptyShape>();
        shape = rb.empty_.get();
    } else if (single) {
        shape = rb.parts_[0]->shape_;
        rb.parts_[0]->partIndex_ = -1;
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.parts_.size()));
        const btTransform inverse = pose.inverse();
        // Bullet's box tree of a compound does not rebalance: parts laid out in a row and added in
        // order make it a list, and each addition walks it. Many parts go in a fixed shuffled order.
        std::vector<uint32_t> order(rb.parts_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
        if (order.size() >= kShuffledCompoundParts) {
            uint64_t state = 0x9e3779b97f4a7c15ull;
            for (size_t i = order.size() - 1; i > 0; --i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                std::swap(order[i], order[state % (i + 1)]);
            }
        }
        for (size_t i = 0; i < order.size(); ++i) {
            Collider* p = rb.parts_[order[i]];
            const Transform& pt = p->transform();
            btTransform local;
            if (&p->gameObject() == &rb.gameObject()) {
                local.setIdentity();
                local.setOrigin(ToBt(p->appliedScale_ * p->center_));
            } else {
                local = inverse * VolumePose(pt, p->center_, p->appliedScale_);
            }
            p->syncedVersion_ = pt.version();
            compound->addChildShape(local, p->shape_);
            ++compoundPartsBuilt_;
            p->partIndex_ = static_cast<int>(i);
        }
        shape = compound.get();
        body.setCollisionShape(shape);  // before the old compound goes
        rb.compound_ = std::move(compound);
    }
    body.setCollisionShape(shape);
    if (shape != rb.compound_.get()) rb.compound_.reset();
    rb.ApplySettings();
    if (wanted) AddBodyToWorld(rb);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& rb) {
    btRigidBody& body = rb.Body();
    const btTransform pose = WorldPose(rb.transform());
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    rb.syncedVersion_ = rb.transform().version();
    rb.layer_ = rb.gameObject().layer();
    int group, mask;
    FilterFor(rb.layer_, rb.detectCollisions_ && !rb.parts_.empty(), group, mask);
    body.setUserIndex2(rb.id_);
    body.setUserIndex3(static_cast<int>(rb.ragdollKey_));
    dynamics_->addRigidBody(&body, group, mask);
    if (rb.isKinematic_) body.forceActivationState(DISABLE_DEACTIVATION);
    if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
    rb.inWorld_ = true;
    rb.worldIndex_ = worldBodies_.size();
    worldBodies_.push_back(&rb);
    rb.awake_ = !rb.isKinematic_;
    AddJointsOf(rb);
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& rb) {
    RemoveJointsOf(rb, false);
    dynamics_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
    Rigidbody* last = worldBodies_.back();
    worldBodies_[rb.worldIndex_] = last;
    last->worldIndex_ = rb.worldIndex_;
    worldBodies_.pop_back();
}

void PhysicsWorld::FilterFor(int layer, bool collides, int& group, int& mask) const {
    const unsigned l = static_cast<unsigned>(layer) & 31u;
    group = static_cast<int>(1u << l);
    mask = collides ? static_cast<int>(layerMatrix_[l]) : 0;
}

void PhysicsWorld::AddObject(btCollisionObject& o, int layer, const Rigidbody* rb, bool collides) {
    int group, mask;
    FilterFor(layer, collides, group, mask);
    o.setUserIndex2(rb ? rb->id_ : 0);
    o.setUserIndex3(rb ? static_cast<int>(rb->ragdollKey_) : 0);
    dynamics_->addCollisionObject(&o, group, mask);
}

btCollisionObject* PhysicsWorld::AcquireObject() {
    if (freeObjects_.empty()) {
        constexpr size_t kChunk = 256;
        objectChunks_.push_back(std::make_unique<btCollisionObject[]>(kChunk));
        btCollisionObject* chunk = objectChunks_.back().get();
        for (size_t i = kChunk; i-- > 0;) freeObjects_.push_back(chunk + i);  // lowest address first
    }
    btCollisionObject* o = freeObjects_.back();
    freeObjects_.pop_back();
    return o;
}

void* PhysicsWorld::AllocateShape(size_t size) {
    // A block of the size, with its size in front so it can go back to the right list.
    const size_t block = (size + 16 + 15) & ~size_t(15);
    for (auto& [s, list] : freeShapes_) {
        if (s != block || list.empty()) continue;
        void* p = list.back();
        list.pop_back();
        return static_cast<unsigned char*>(p) + 16;
    }
    static_assert(sizeof(btCapsuleShapeZ) + 32 < sizeof(ShapeChunk));  // every shape fits a chunk
    if (shapeChunkUsed_ + block > sizeof(ShapeChunk)) {
        shapeChunks_.push_back(std::make_unique<ShapeChunk>());
        shapeChunkUsed_ = 0;
    }
    unsigned char* p = shapeChunks_.back()->bytes + shapeChunkUsed_;
    shapeChunkUsed_ += block;
    *reinterpret_cast<size_t*>(p) = block;
    return p + 16;
}

void PhysicsWorld::DestroyShape(btCollisionShape* shape) {
    if (!shape) return;
    shape->~btCollisionShape();
    unsigned char* p = reinterpret_cast<unsigned char*>(shape) - 16;
    const size_t block = *reinterpret_cast<size_t*>(p);
    for (auto& [s, list] : freeShapes_) {
        if (s == block) {
            list.push_back(p);
            return;
        }
    }
    freeShapes_.push_back({block, {p}});
}

void PhysicsWorld::ReleaseObject(btCollisionObject* o) {
    // Back to a fresh object for the next collider.
    o->~btCollisionObject();
    new (o) btCollisionObject();
    freeObjects_.push_back(o);
}

void PhysicsWorld::Refilter(Collider& c) {
    btCollisionObject& o = *c.object_;
    const int state = o.getActivationState();
    dynamics_->removeCollisionObject(&o);
    AddObject(o, c.layer_, c.body_, c.body_ ? c.body_->detectCollisions_ : true);
    o.forceActivationState(state);
}

void PhysicsWorld::RefilterBody(Rigidbody& rb, bool withTriggers) {
    if (rb.inWorld_) {
        const btVector3 v = rb.body_->getLinearVelocity();
        const btVector3 w = rb.body_->getAngularVelocity();
        RemoveBodyFromWorld(rb);
        AddBodyToWorld(rb);
        rb.body_->setLinearVelocity(v);
        rb.body_->setAngularVelocity(w);
    }
    if (!withTriggers) return;
    for (Collider* c : rb.triggers_) Refilter(*c);
}

void PhysicsWorld::ColliderDimensionsChanged(Collider& c) {
    if (!c.inWorld()) return;
    if (!c.standalone_) {
        if (c.body_) MarkShapeDirty(*c.body_);
        return;
    }
    c.ApplyDimensions(*c.shape_, c.appliedScale_);
    PlaceStandalone(c);
    dynamics_->updateSingleAabb(c.object_);
    if (!c.body_) WakeBodiesAround(*c.object_);
}

// --- joints --------------------------------------------------------------------------

int PhysicsWorld::CreateBallJoint(Rigidbody& a, Rigidbody& b, const Vec3& worldPivot) {
    if (&a == &b || !a.registered_ || !b.registered_) return -1;
    const btVector3 pivot = ToBt(worldPivot);
    const btTransform pa = WorldPose(a.transform());
    const btTransform pb = WorldPose(b.transform());
    Joint j;
    j.id = ++nextJointId_;
    j.a = &a;
    j.b = &b;
    j.constraint = std::make_unique<btPoint2PointConstraint>(a.Body(), b.Body(), pa.inverse() * pivot,
                                                             pb.inverse() * pivot);
    if (a.inWorld_ && b.inWorld_) {
        dynamics_->addConstraint(j.constraint.get(), true);
        j.inWorld = true;
    }
    joints_.push_back(std::move(j));
    return joints_.back().id;
}

void PhysicsWorld::DestroyJoint(int id) {
    for (size_t i = 0; i < joints_.size(); ++i) {
        if (joints_[i].id != id) continue;
        if (joints_[i].inWorld) dynamics_->removeConstraint(joints_[i].constraint.get());
        joints_.erase(joints_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void PhysicsWorld::RemoveJointsOf(Rigidbody& rb, bool destroy) {
    for (size_t i = 0; i < joints_.size();) {
        Joint& j = joints_[i];
        if (j.a != &rb && j.b != &rb) {
            ++i;
            continue;
        }
        if (j.inWorld) {
            dynamics_->removeConstraint(j.constraint.get());
            j.inWorld = false;
        }
        if (destroy) {
            joints_.erase(joints_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::AddJointsOf(Rigidbody& rb) {
    for (Joint& j : joints_) {
        if (j.inWorld || (j.a != &rb && j.b != &rb)) continue;
        if (j.a->inWorld_ && j.b->inWorld_) {
            dynamics_->addConstraint(j.constraint.get(), true);
            j.inWorld = true;
        }
    }
}

// --- queries -------------------------------------------------------------------------

namespace {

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
        if (o->getUserIndex() == kUserCollider) {
            return Accepts(mask, triggers, *static_cast<const Collider*>(o->getUserPointer()));
        }
        return o->getUserIndex() == kUserBody;  // each part is checked when hit
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOfObject(r.m_collisionObject, child);
        if (!c || !Accepts(mask, triggers, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(n);
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;  // keep going
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = hit;
        return r.m_hitFraction;
    }
};

}  // namespace

bool PhysicsWorld::CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* closest, std::vector<RaycastHit>* all) {
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0)) return false;
    if (autoSyncTransforms_) {
        SyncTransforms();
    } else {
        FlushShapes();
    }
    const float dist = std::min(maxDistance, kMaxRayLength);
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(triggers);
    cb.all = all;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction / len * dist);
    cb.length = dist;
    // Bullet's default (subsimplex) convex cast: about 0.1 mm high on a box's face, but it always
    // finds the box. The GJK cast misses thin boxes at random heights (a side ray 0.4 from a wall
    // face missed it at every other height), and a ray grazing a face reported a hit at distance 0.
    dynamics_->rayTest(cb.from, cb.to, cb);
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
            if (o->getUserIndex() == kUserCollider) {
                return Accepts(mask, triggers, *static_cast<const Collider*>(o->getUserPointer()));
            }
            return o->getUserIndex() == kUserBody;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
            if (!c || !Accepts(mask, triggers, *c)) return 0;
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
