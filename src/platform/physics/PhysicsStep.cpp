#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include "platform/loop/World.h"
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsBatch.h"
#include "platform/physics/PhysicsInternal.h"

namespace sl {

using namespace bullet;
using namespace physics_detail;

// --- the step ------------------------------------------------------------------------

void PhysicsWorld::Run(FramePhase, float deltaTime) { Step(deltaTime); }

void PhysicsWorld::Step(float dt) {
    if (dt <= 0 || dispatching_) return;
    UpdateFar();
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
    // A layer is looked at only when some object's layer changed since it was last looked at.
    const unsigned layers = GameObject::layerVersion();
    // Only bodies with a Bullet body; one that carries nothing but triggers has none.
    for (size_t i = 0; i < worldBodies_.size(); ++i) {
        Rigidbody* rb = worldBodies_[i];
        // A new layer means new pairs; done after the loop, which re-adding would reorder.
        if (rb->layerSeen_ != layers) {
            rb->layerSeen_ = layers;
            if (rb->gameObject().layer() != rb->layer_) refilter_.push_back(rb);
        }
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
            }
            body.activate(true);
        }
        UpdateBodyParts(*rb, moved);
        // The step refreshes the boxes of awake objects itself; a query between steps cannot wait.
        if (moved && refreshBoxes) dynamics_->updateSingleAabb(&body);
    }
    // Layers of own objects, too, only after a change; then one by one in walk order as they go,
    // since a refilter makes pairs against what is already placed.
    const bool lookAtLayers = ownLayersStale_ || ownLayersSeen_ != layers;
    ownLayersSeen_ = layers;
    ownLayersStale_ = false;
    OwnObject* const records = ownObjects_.data();
    const size_t own = ownObjects_.size();
    for (size_t i = 0; i < own; ++i) {
        // The records stream in order; their transforms and objects lie elsewhere: ask ahead.
        if (i + 4 < own) {
            const OwnObject& ahead = records[i + 4];
            // The transform's parent to scale, the object's pose: each may straddle two lines.
            const char* t = reinterpret_cast<const char*>(ahead.transform);
            __builtin_prefetch(t + 24);
            __builtin_prefetch(t + 87);
            const char* o = reinterpret_cast<const char*>(ahead.object);
            __builtin_prefetch(o + 8, 1);
            __builtin_prefetch(o + 71, 1);
        }
        OwnObject& r = records[i];
        if (lookAtLayers) {
            Collider& c = *slots_[r.slot].collider;
            if (c.layerSeen_ != layers) {
                c.layerSeen_ = layers;
                const int layer = c.gameObject().layer();
                if (layer != c.layer_) {
                    c.layer_ = layer;
                    Refilter(c);
                }
            }
        }
        const Transform& t = *r.transform;
        const unsigned v = t.version();
        if (v == r.syncedVersion) continue;
        r.syncedVersion = v;
        if (t.parent() != r.parentSeen) {
            reattach_.push_back(slots_[r.slot].collider);
            continue;
        }
        PlaceStandalone(r);
        if (!r.ridesBody) {
            dynamics_->updateSingleAabb(r.object);
            WakeBodiesAround(*r.object);
        } else if (refreshBoxes) {
            dynamics_->updateSingleAabb(r.object);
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

namespace {
int batchDepth = 0;  // the frame thread's open batches
}  // namespace

void BeginPhysicsBatch() { ++batchDepth; }

void EndPhysicsBatch(World& world) {
    if (batchDepth > 0) --batchDepth;
    // Batches nest, and only the end of the outermost one rebuilds: three colliders added inside
    // it, with no step or query in between, cost their body one rebuild.
    if (batchDepth == 0) {
        if (PhysicsWorld* physics = world.FindSystem<PhysicsWorld>()) physics->FlushShapes();
    }
}

void PhysicsWorld::MarkShapeDirty(Rigidbody& rb) {
    if (!rb.registered_) return;
    if (batchDepth == 0) {
        RebuildBody(rb);
        return;
    }
    // Already queued; the one rebuild will take in this change too.
    if (rb.shapeDirty_) return;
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
            Reshape(*p, scale);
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

void PhysicsWorld::PlaceStandalone(OwnObject& r) {
    const Transform& t = *r.transform;
    const Vec3 scale = WorldScale(t);
    if (scale != r.appliedScale) {
        Reshape(*slots_[r.slot].collider, scale);
        r.appliedScale = scale;
    }
    // Written in place: the numbers a new pose would hold (VolumePose), without the copies; most
    // things that move do not turn, and the same rotation makes the same basis.
    btTransform& pose = r.object->getWorldTransform();
    const Quat q = WorldRotation(t);
    if (std::memcmp(&q, &r.placedRotation, sizeof(Quat)) != 0) {
        pose.getBasis().setRotation(ToBt(q));
        r.placedRotation = q;
    }
    if (!r.offCentre) {
        pose.setOrigin(ToBt(WorldPosition(t)));
    } else {
        const Vec3& center = slots_[r.slot].collider->center_;
        pose.setOrigin(ToBt(WorldPosition(t) + q * (scale * center)));
    }
}

PhysicsWorld::OwnObject& PhysicsWorld::JoinOwnObjects(Collider& c) {
    c.listIndex_ = ownObjects_.size();
    OwnObject& r = ownObjects_.emplace_back();
    r.transform = &c.transform();
    r.object = c.object_;
    r.parentSeen = c.parentSeen_;
    r.slot = c.slot_;
    r.syncedVersion = c.syncedVersion_;
    r.placedRotation = c.placedRotation_;
    r.appliedScale = c.appliedScale_;
    r.ridesBody = c.body_ != nullptr;
    r.offCentre = OffCentre(c);
    // Back from away after a layer change it did not see: the next walk compares layers.
    if (c.layerSeen_ != GameObject::layerVersion()) ownLayersStale_ = true;
    return r;
}

void PhysicsWorld::LeaveOwnObjects(Collider& c) {
    const size_t i = c.listIndex_;
    OwnObject& r = ownObjects_[i];
    c.syncedVersion_ = r.syncedVersion;
    c.placedRotation_ = r.placedRotation;
    c.appliedScale_ = r.appliedScale;
    if (i + 1 < ownObjects_.size()) {
        r = ownObjects_.back();
        slots_[r.slot].collider->listIndex_ = i;
    }
    ownObjects_.pop_back();
}

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& object) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Kinematic bodies too: a sleeping one would not see a trigger arrive.
            if (btRigidBody* b = btRigidBody::upcast(o); b && !b->isStaticObject() && !b->isActive()) {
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
    anyAwake_ = false;
    for (Rigidbody* rb : worldBodies_) {
        if (rb->isKinematic_) continue;
        const bool active = rb->body_->isActive();
        if (!foci_.empty() && Moving(*rb->body_)) {
            // Awake dynamic bodies keep what is around them near.
            const float z = rb->body_->getWorldTransform().getOrigin().z();
            awakeLo_ = anyAwake_ ? std::min(awakeLo_, z) : z;
            awakeHi_ = anyAwake_ ? std::max(awakeHi_, z) : z;
            anyAwake_ = true;
        }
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

}  // namespace sl
