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

btTransform WorldPose(const Transform& t) { return Pose(t.position(), t.rotation()); }

// Pose of a collider's volume: the transform's pose moved by the scaled center offset.
btTransform VolumePose(const Transform& t, const Vec3& center, const Vec3& scale) {
    const Quat r = t.rotation();
    return Pose(t.position() + r * (scale * center), r);
}

bool InMask(unsigned mask, int layer) { return ((mask >> (static_cast<unsigned>(layer) & 31u)) & 1u) != 0; }

// The collider behind a Bullet object; for a body of several colliders, the one of that child.
Collider* ColliderOfObject(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kUserCollider) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kUserBody) return nullptr;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

}  // namespace

// Who may meet whom; asked when the broadphase first sees two bounding boxes overlap.
struct PhysicsFilter : btOverlapFilterCallback {
    explicit PhysicsFilter(const PhysicsWorld& w) : world(w) {}
    struct Info {
        int layer;
        const Rigidbody* body;
        uint32_t ragdoll;
        bool collides;
    };
    static Info InfoOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kUserCollider) {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            const Rigidbody* rb = c->body_;
            return {c->layer_, rb, rb ? rb->ragdollKey_ : 0u, !rb || rb->detectCollisions_};
        }
        if (o->getUserIndex() == kUserBody) {
            const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
            return {rb->layer_, rb, rb->ragdollKey_, rb->detectCollisions_ && !rb->parts_.empty()};
        }
        return {0, nullptr, 0, false};
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Info a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Info b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.collides || !b.collides) return false;
        if (!a.body && !b.body) return false;  // static scenery never meets static scenery
        if (a.body == b.body) return false;
        if (a.ragdoll != 0 && a.ragdoll == b.ragdoll) return false;
        return InMask(world.layerMatrix_[static_cast<unsigned>(a.layer) & 31u], b.layer);
    }
    const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world) {
    layerMatrix_.fill(~0u);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    filter_ = std::make_unique<PhysicsFilter>(*this);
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
    for (Collider* c : standalone_) dynamics_->removeCollisionObject(c->object_.get());
    for (Slot& s : slots_) {
        if (!s.collider) continue;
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
    for (Rigidbody* rb : bodies_) {
        if (rb->inWorld_) RefilterBody(*rb);
    }
    for (Collider* c : standalone_) {
        if (!c->body_) Refilter(*c->object_);
    }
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
    reattach_.clear();
    for (Rigidbody* rb : bodies_) {
        const int layer = rb->gameObject().layer();
        if (layer != rb->layer_) {
            rb->layer_ = layer;
            if (rb->inWorld_) RefilterBody(*rb);
        }
        if (!rb->inWorld_) continue;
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
    for (Collider* c : standalone_) {
        const int layer = c->gameObject().layer();
        if (layer != c->layer_) {
            c->layer_ = layer;
            Refilter(*c->object_);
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
            dynamics_->updateSingleAabb(c->object_.get());
            WakeBodiesAround(*c->object_);
        } else if (refreshBoxes) {
            dynamics_->updateSingleAabb(c->object_.get());
        }
    }
    for (size_t i = 0; i < reattach_.size(); ++i) {
        if (reattach_[i]->inWorld()) Reattach(*reattach_[i]);
    }
    reattach_.clear();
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
        const Vec3 scale = pt.lossyScale();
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
    const Vec3 scale = t.lossyScale();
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
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_ || rb->isKinematic_) continue;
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
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = ColliderOfObject(m->getBody0(), first.m_index0);
        Collider* c1 = ColliderOfObject(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        btScalar nearest = first.getDistance();
        for (int k = 1; k < points; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        const bool aIsBody0 = c0->serial_ < c1->serial_;
        const Collider* a = aIsBody0 ? c0 : c1;
        const Collider* b = aIsBody0 ? c1 : c0;
        const uint64_t key = (static_cast<uint64_t>(a->serial_) << 32) | b->serial_;
        // Points linger a little beyond touch; only a real overlap begins a contact.
        if (nearest > 0 && !PrevTouching(key)) continue;
        newContacts_.push_back({key, a->slot_, a->serial_, b->slot_, b->serial_, a->isTrigger_ || b->isTrigger_, m,
                                aIsBody0});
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
            if (self->gameObject().IsDestroyPending() || other->gameObject().IsDestroyPending()) return;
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

    if (!c.shape_) c.shape_ = c.CreateShape();
    c.shape_->setUserPointer(&c);
    const Transform& t = c.transform();
    c.layer_ = c.gameObject().layer();
    c.parentSeen_ = t.parent();
    c.syncedVersion_ = t.version();
    c.appliedScale_ = t.lossyScale();
    c.ApplyDimensions(*c.shape_, c.appliedScale_);
    c.partIndex_ = -1;

    Rigidbody* rb = FindBody(c);
    c.body_ = rb;
    if (rb && !c.isTrigger_) {
        c.standalone_ = false;
        rb->parts_.push_back(&c);
        RebuildBody(*rb);
        return;
    }
    c.standalone_ = true;
    if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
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
    dynamics_->addCollisionObject(&o);
    o.forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (rb) rb->triggers_.push_back(&c);
    c.listIndex_ = standalone_.size();
    standalone_.push_back(&c);
    if (!rb) WakeBodiesAround(o);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.inWorld()) return;
    Rigidbody* rb = c.body_;
    const uint32_t slot = c.slot_;
    slots_[slot] = {};
    freeSlots_.push_back(slot);
    c.slot_ = Collider::kNoSlot;
    c.serial_ = 0;
    c.body_ = nullptr;
    c.partIndex_ = -1;
    if (c.standalone_) {
        c.standalone_ = false;
        dynamics_->removeCollisionObject(c.object_.get());
        Collider* last = standalone_.back();
        standalone_[c.listIndex_] = last;
        last->listIndex_ = c.listIndex_;
        standalone_.pop_back();
        if (rb) rb->triggers_.erase(std::remove(rb->triggers_.begin(), rb->triggers_.end(), &c), rb->triggers_.end());
    } else if (rb) {
        rb->parts_.erase(std::remove(rb->parts_.begin(), rb->parts_.end(), &c), rb->parts_.end());
        RebuildBody(*rb);
    }
}

void PhysicsWorld::Reattach(Collider& c) {
    Unregister(c);
    Register(c);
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
    rb.listIndex_ = bodies_.size();
    bodies_.push_back(&rb);
    rb.layer_ = rb.gameObject().layer();
    rb.awake_ = false;
    // Colliders below that now ride on this body rather than on one further up, or on none.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        if (c->inWorld() && c->body_ != &rb && FindBody(*c) == &rb) Reattach(*c);
    }
    RebuildBody(rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb.registered_) return;
    RemoveJointsOf(rb, true);
    if (rb.inWorld_) RemoveBodyFromWorld(rb);
    rb.registered_ = false;
    auto it = bodyByObject_.find(&rb.gameObject());
    if (it != bodyByObject_.end() && it->second == &rb) bodyByObject_.erase(it);
    Rigidbody* last = bodies_.back();
    bodies_[rb.listIndex_] = last;
    last->listIndex_ = rb.listIndex_;
    bodies_.pop_back();
    // Its colliders move to the next body up, or become scenery; those about to go just leave.
    std::vector<Collider*> orphans;
    orphans.swap(rb.parts_);
    orphans.insert(orphans.end(), rb.triggers_.begin(), rb.triggers_.end());
    rb.triggers_.clear();
    for (Collider* c : orphans) {
        Unregister(*c);
        if (c->isActiveAndEnabled() && !c->gameObject().IsDestroyPending() && !c->IsDestroyPending()) Register(*c);
    }
    rb.compound_.reset();
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    if (rb.inWorld_) RemoveBodyFromWorld(rb);
    if (!rb.registered_) return;
    btRigidBody& body = *rb.body_;
    const btTransform pose = WorldPose(rb.transform());
    body.setWorldTransform(pose);
    btCollisionShape* shape = nullptr;
    const bool single = rb.parts_.size() == 1 && &rb.parts_[0]->gameObject() == &rb.gameObject() &&
                        rb.parts_[0]->center_ == Vec3(0.0f);
    if (rb.parts_.empty()) {
        if (!rb.empty_) rb.empty_ = std::make_unique<btEmptyShape>();
        shape = rb.empty_.get();
    } else if (single) {
        shape = rb.parts_[0]->shape_.get();
        rb.parts_[0]->partIndex_ = -1;
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.parts_.size()));
        const btTransform inverse = pose.inverse();
        for (size_t i = 0; i < rb.parts_.size(); ++i) {
            Collider* p = rb.parts_[i];
            const Transform& pt = p->transform();
            btTransform local;
            if (&p->gameObject() == &rb.gameObject()) {
                local.setIdentity();
                local.setOrigin(ToBt(p->appliedScale_ * p->center_));
            } else {
                local = inverse * VolumePose(pt, p->center_, p->appliedScale_);
            }
            p->syncedVersion_ = pt.version();
            compound->addChildShape(local, p->shape_.get());
            p->partIndex_ = static_cast<int>(i);
        }
        shape = compound.get();
        body.setCollisionShape(shape);  // before the old compound goes
        rb.compound_ = std::move(compound);
    }
    body.setCollisionShape(shape);
    if (shape != rb.compound_.get()) rb.compound_.reset();
    rb.ApplySettings();
    const bool wanted = rb.gameObject().activeInHierarchy() && (!rb.isKinematic_ || !rb.parts_.empty());
    if (wanted) AddBodyToWorld(rb);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& rb) {
    btRigidBody& body = *rb.body_;
    const btTransform pose = WorldPose(rb.transform());
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    rb.syncedVersion_ = rb.transform().version();
    dynamics_->addRigidBody(&body);
    if (rb.isKinematic_) body.forceActivationState(DISABLE_DEACTIVATION);
    if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
    rb.inWorld_ = true;
    rb.awake_ = !rb.isKinematic_;
    AddJointsOf(rb);
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& rb) {
    RemoveJointsOf(rb, false);
    dynamics_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
}

void PhysicsWorld::Refilter(btCollisionObject& o) {
    const int state = o.getActivationState();
    dynamics_->removeCollisionObject(&o);
    dynamics_->addCollisionObject(&o);
    o.forceActivationState(state);
}

void PhysicsWorld::RefilterBody(Rigidbody& rb) {
    if (rb.inWorld_) {
        const btVector3 v = rb.body_->getLinearVelocity();
        const btVector3 w = rb.body_->getAngularVelocity();
        RemoveBodyFromWorld(rb);
        AddBodyToWorld(rb);
        rb.body_->setLinearVelocity(v);
        rb.body_->setAngularVelocity(w);
    }
    for (Collider* c : rb.triggers_) Refilter(*c->object_);
}

void PhysicsWorld::ColliderDimensionsChanged(Collider& c) {
    if (!c.inWorld()) return;
    if (!c.standalone_) {
        if (c.body_) RebuildBody(*c.body_);
        return;
    }
    c.ApplyDimensions(*c.shape_, c.appliedScale_);
    PlaceStandalone(c);
    dynamics_->updateSingleAabb(c.object_.get());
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
    j.constraint = std::make_unique<btPoint2PointConstraint>(*a.body_, *b.body_, pa.inverse() * pivot,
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
    if (autoSyncTransforms_) SyncTransforms();
    const float dist = std::min(maxDistance, kMaxRayLength);
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(triggers);
    cb.all = all;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction / len * dist);
    cb.length = dist;
    // The exact convex cast: the approximate one is off by millimetres, which ground following shows.
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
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
    if (autoSyncTransforms_) SyncTransforms();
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
