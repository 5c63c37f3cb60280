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
    const size_t own = standalone_.size();
    for (size_t i = 0; i < own; ++i) {
        // The colliders and their objects lie all over the heap: ask for them a few ahead.
        if (i + 8 < own) {
            const char* c = reinterpret_cast<const char*>(&standalone_[i + 8]->transform_);
            __builtin_prefetch(c);
            __builtin_prefetch(c + 64);  // the step's fields of a collider may straddle two lines
        }
        if (i + 4 < own) {
            const Collider* ahead = standalone_[i + 4];
            const char* t = reinterpret_cast<const char*>(ahead->transform_);
            __builtin_prefetch(t);
            __builtin_prefetch(t + 64);
            const char* o = reinterpret_cast<const char*>(ahead->object_);
            __builtin_prefetch(o, 1);
            __builtin_prefetch(o + 64, 1);
            __builtin_prefetch(o + 320, 1);
            __builtin_prefetch(o + 384, 1);
        }
        Collider* c = standalone_[i];
        if (c->layerSeen_ != layers) {
            c->layerSeen_ = layers;
            const int layer = c->gameObject().layer();
            if (layer != c->layer_) {
                c->layer_ = layer;
                Refilter(*c);
            }
        }
        const Transform& t = *c->transform_;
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

namespace {
int batchDepth = 0;  // the frame thread's open batches
}  // namespace

void BeginPhysicsBatch() { ++batchDepth; }

void EndPhysicsBatch(World& world) {
    if (batchDepth > 0) --batchDepth;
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

void PhysicsWorld::PlaceStandalone(Collider& c) {
    const Transform& t = *c.transform_;
    const Vec3 scale = WorldScale(t);
    if (scale != c.appliedScale_) {
        Reshape(c, scale);
        c.appliedScale_ = scale;
    }
    // Written in place: the numbers a new pose would hold (VolumePose), without the copies; most
    // things that move do not turn, and the same rotation makes the same basis.
    btTransform& pose = c.object_->getWorldTransform();
    const Quat r = WorldRotation(t);
    if (std::memcmp(&r, &c.placedRotation_, sizeof(Quat)) != 0) {
        pose.getBasis().setRotation(ToBt(r));
        c.placedRotation_ = r;
    }
    const Vec3& center = c.center_;
    if (center.x == 0 && center.y == 0 && center.z == 0) {
        pose.setOrigin(ToBt(WorldPosition(t)));
    } else {
        pose.setOrigin(ToBt(WorldPosition(t) + r * (scale * center)));
    }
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
