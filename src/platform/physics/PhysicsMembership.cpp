/*
 * Brings colliders and bodies into the Bullet world and takes them out again. Register gives a
 * collider a slot and a serial, then Attach makes it a part of the nearest body above it or gives
 * it a Bullet object of its own. Parts only mark their body dirty; RebuildBody later joins them
 * into one shape and adds the body anew. Colliders and bodies store their own index in the shared
 * lists, so each swap with the last entry must also correct the index of the entry that moved.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/ShapeLibrary.h"

namespace sl {

using namespace bullet;
using namespace physics_detail;

// --- membership ----------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    if (bodyByObject_.empty()) return nullptr;
    // The walk starts at the collider's own object, so a body there wins over one further up.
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
    // Serial 0 stands for an unregistered collider (ReleaseSlot sets it), so the counter steps
    // over it when it wraps.
    if (++nextSerial_ == 0) ++nextSerial_;
    c.slot_ = slot;
    c.serial_ = nextSerial_;
    slots_[slot] = {&c, c.serial_};
    Attach(c);
}

// Takes a shape from the library and an entry in a list, both given back by Detach; the two calls
// must stay paired. The layer, parent, version and scale seen here are stored as the state already
// applied.
void PhysicsWorld::Attach(Collider& c) {
    Transform& t = c.transform();
    c.layer_ = c.gameObject().layer();
    c.layerSeen_ = GameObject::layerVersion();
    c.parentSeen_ = t.parent();
    c.syncedVersion_ = t.version();
    c.appliedScale_ = WorldScale(t);
    c.shape_ = shapes_->Share(c.Geometry(c.appliedScale_));
    c.partIndex_ = -1;

    Rigidbody* rb = FindBody(c);
    c.body_ = rb;
    // A trigger never joins the body's shape, because it must report overlaps without pushing; it
    // gets its own object even under a body.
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
    c.placedRotation_ = Quat(0.0f, 0.0f, 0.0f, 0.0f);  // a fresh object: its basis is made anew
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_);
    o.setUserPointer(&c);
    o.setUserIndex(static_cast<int>(c.slot_));
    // Bullet constructs an object as static, so that flag has to go before a trigger on a body can
    // become kinematic.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb) {
        // A trigger riding on a body: its own object that follows the body's transform.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o.setCollisionFlags(flags);
    // The pose comes before AddObject, since Bullet works out the object's broadphase box from it
    // on adding.
    PlaceStandalone(JoinOwnObjects(c));
    AddObject(o, c.layer_, rb, rb ? rb->detectCollisions_ : true);
    o.forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (rb) {
        c.bodyIndex_ = rb->triggers_.size();
        rb->triggers_.push_back(&c);
    }
    if (!rb) WakeBodiesAround(o);
    // Comes last because it may park the collider at once, and Park needs the object in Bullet, in
    // the list of own objects and marked standalone.
    EnterParkables(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.inWorld()) return;
    Detach(c);
    ReleaseSlot(c);
}

// The slot may go to another collider right away; the new serial given by Register is what tells
// the two apart.
void PhysicsWorld::ReleaseSlot(Collider& c) {
    slots_[c.slot_] = {};
    freeSlots_.push_back(c.slot_);
    c.slot_ = Collider::kNoSlot;
    c.serial_ = 0;
}

// Undoes Attach but leaves slot and serial alone, so that Reattach can keep them. The caller
// either attaches again or calls ReleaseSlot.
void PhysicsWorld::Detach(Collider& c) {
    Rigidbody* rb = c.body_;
    c.body_ = nullptr;
    if (rb && c.partIndex_ >= 0 && static_cast<size_t>(c.partIndex_) < rb->children_.size() &&
        rb->children_[c.partIndex_] == &c) {
        // Cleared, not erased: the later children keep the indices that the compound still uses
        // for them.
        rb->children_[c.partIndex_] = nullptr;
    } else if (rb && !rb->partsCompound_ && !rb->children_.empty() && rb->children_[0] == &c) {
        // A lone part used without a compound has partIndex_ -1, so it is recognised as the first
        // child instead.
        rb->children_.clear();
    }
    c.partIndex_ = -1;
    if (c.standalone_) {
        c.standalone_ = false;
        // A collider too long to be parked has no valid index here, and LeaveParkables ignores an
        // index out of range.
        LeaveParkables(c.parkIndex_);
        if (c.away_) {
            // Neither in Bullet nor in the list of own objects.
            c.away_ = false;
            --awayCount_;
        } else {
            dynamics_->removeCollisionObject(c.object_);
            LeaveOwnObjects(c);
        }
        ReleaseObject(c.object_);
        c.object_ = nullptr;
        if (rb && c.bodyIndex_ < rb->triggers_.size() && rb->triggers_[c.bodyIndex_] == &c) {
            Collider* last = rb->triggers_.back();
            // The last trigger fills the gap: removing index 1 of 4 moves index 3 to 1. This
            // relies on bodyIndex_ being right, hence the identity check above.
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
    // Nothing in Bullet refers to the shape for this collider any more.
    shapes_->Release(c.shape_);
    c.shape_ = nullptr;
}

void PhysicsWorld::Reattach(Collider& c, bool freshContacts) {
    if (!c.inWorld()) return;
    if (freshContacts) {
        // Unregister pushes the slot and Register pops the same one back, so only the serial
        // changes.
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
    // emplace keeps the first body. The second stays with registered_ false, so its Unregister
    // returns early and cannot remove the first one's entry.
    if (!fresh) {
        Log::Warning("{}: a second Rigidbody on one object is ignored", rb.DebugName());
        return;
    }
    rb.registered_ = true;
    // The id survives leaving and registering again; 0 is kept for "no body", as AddObject writes
    // it.
    if (rb.id_ == 0) rb.id_ = ++nextBodyId_;
    rb.listIndex_ = bodies_.size();
    bodies_.push_back(&rb);
    rb.layer_ = rb.gameObject().layer();
    rb.layerSeen_ = GameObject::layerVersion();
    rb.awake_ = false;
    // Colliders below that now ride on this body rather than on one further up, or on none.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        // The map already holds rb, so FindBody can answer with it. A collider below a closer body
        // still resolves to that one and is left alone.
        if (c->inWorld() && c->body_ != &rb && FindBody(*c) == &rb) Reattach(*c, false);
    }
    RebuildBody(rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb.registered_) return;
    // Destroyed here because the joints point at rb; RemoveBodyFromWorld alone would keep them
    // waiting for its return.
    RemoveJointsOf(rb, true);
    if (rb.inWorld_) RemoveBodyFromWorld(rb);
    rb.registered_ = false;
    if (rb.shapeDirty_) {
        rb.shapeDirty_ = false;
        dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), &rb), dirtyBodies_.end());
    }
    auto it = bodyByObject_.find(&rb.gameObject());
    // The entry must be gone before the colliders attach again, or FindBody would hand them back
    // to this body.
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
    // With the lists emptied first, the index checks in Detach fail, so it neither leaves holes
    // nor marks this departing body dirty.
    rb.parts_.clear();
    rb.partHoles_ = 0;
    orphans.insert(orphans.end(), rb.triggers_.begin(), rb.triggers_.end());
    rb.triggers_.clear();
    rb.children_.clear();
    rb.partsCompound_ = false;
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

// Makes one shape out of the current parts. The body leaves the world first and enters again at
// the end, so Bullet takes its broadphase box from the new shape.
void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    rb.shapeDirty_ = false;
    if (rb.partHoles_ > 0) {
        // Closes the holes in place: [A, null, C] becomes [A, C] and C's bodyIndex_ goes from 2 to
        // 1. The write position never passes the read position.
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
    // A kinematic body without parts has nothing to do in the world. A dynamic one still moves, so
    // it goes in with an empty shape and a mask of 0.
    const bool wanted = rb.gameObject().activeInHierarchy() && (!rb.isKinematic_ || !rb.parts_.empty());
    if (!wanted && !rb.body_) return;
    btRigidBody& body = rb.Body();
    const btTransform pose = WorldPose(rb.transform());
    body.setWorldTransform(pose);
    btCollisionShape* shape = nullptr;
    rb.children_.clear();
    rb.partsCompound_ = false;
    // A part's shape can serve the body directly only if it sits exactly at the body's pose: same
    // object, no centre offset. Otherwise a compound carries the offset.
    const bool single =
        rb.parts_.size() == 1 && &rb.parts_[0]->gameObject() == &rb.gameObject() && rb.parts_[0]->center_ == Vec3(0.0f);
    if (rb.parts_.empty()) {
        if (!rb.empty_) rb.empty_ = std::make_unique<btEmptyShape>();
        shape = rb.empty_.get();
    } else if (single) {
        shape = rb.parts_[0]->shape_;
        rb.parts_[0]->partIndex_ = -1;
        rb.children_.push_back(rb.parts_[0]);
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.parts_.size()));
        const btTransform inverse = pose.inverse();
        // Bullet's box tree of a compound does not rebalance: parts laid out in a row and added in
        // order make it a list, and each addition walks it. Many parts go in a fixed shuffled order.
        std::vector<uint32_t> order(rb.parts_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
        if (order.size() >= kShuffledCompoundParts) {
            // The fixed seed gives the same order on each run for the same number of parts. Each
            // swap picks from 0 to i, so with 64 parts the first pick is from 0 to 63.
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
            // On the body's own object the offset is known directly, which avoids the rounding of
            // multiplying a pose by its inverse.
            if (&p->gameObject() == &rb.gameObject()) {
                local.setIdentity();
                local.setOrigin(ToBt(p->appliedScale_ * p->center_));
            } else {
                local = inverse * VolumePose(pt, p->center_, p->appliedScale_);
            }
            p->syncedVersion_ = pt.version();
            compound->addChildShape(local, p->shape_);
            ++compoundPartsBuilt_;
            // This is the place in the compound, not in parts_. If order[0] is 5, parts_[5] gets
            // partIndex_ 0 while its bodyIndex_ stays 5; hits report the former.
            p->partIndex_ = static_cast<int>(i);
            rb.children_.push_back(p);
        }
        rb.partsCompound_ = true;
        shape = compound.get();
        body.setCollisionShape(shape);  // before the old compound goes
        rb.compound_ = std::move(compound);
    }
    body.setCollisionShape(shape);
    // An earlier compound is freed only now that the body points at another shape.
    if (shape != rb.compound_.get()) rb.compound_.reset();
    rb.ApplySettings();
    if (wanted) AddBodyToWorld(rb);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& rb) {
    btRigidBody& body = rb.Body();
    const btTransform pose = WorldPose(rb.transform());
    body.setWorldTransform(pose);
    // Both transforms are set, so a kinematic body's jump to this pose is not taken for a
    // velocity.
    body.setInterpolationWorldTransform(pose);
    rb.syncedVersion_ = rb.transform().version();
    rb.layer_ = rb.gameObject().layer();
    rb.layerSeen_ = GameObject::layerVersion();
    int group, mask;
    FilterFor(rb.layer_, rb.detectCollisions_ && !rb.parts_.empty(), group, mask);
    body.setUserIndex2(rb.id_);
    body.setUserIndex3(static_cast<int>(rb.ragdollKey_));
    dynamics_->addRigidBody(&body, group, mask);
    if (rb.isKinematic_) body.activate(true);
    // addRigidBody gives a dynamic body the world's gravity, so zeroing it earlier would be
    // undone.
    if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
    rb.inWorld_ = true;
    rb.worldIndex_ = worldBodies_.size();
    worldBodies_.push_back(&rb);
    rb.awake_ = !rb.isKinematic_;
    AddJointsOf(rb);
    // May park the body at once, which needs inWorld_ and worldIndex_ already set.
    EnterParkables(rb);
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& rb) {
    RemoveJointsOf(rb, false);
    LeaveParkables(rb.parkIndex_);
    rb.inWorld_ = false;
    // A parked body has already left Bullet and worldBodies_; using its old worldIndex_ here would
    // overwrite another body's entry.
    if (rb.away_) {
        rb.away_ = false;
        --awayCount_;
        return;
    }
    dynamics_->removeRigidBody(rb.body_.get());
    Rigidbody* last = worldBodies_.back();
    worldBodies_[rb.worldIndex_] = last;
    last->worldIndex_ = rb.worldIndex_;
    worldBodies_.pop_back();
}

// Layer 3 gives group 8 and the matrix row 3 as mask. The & 31 keeps the shift in range, so layer
// 33 counts as 1. A mask of 0 pairs with nothing under Bullet's default filter.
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
        // Chunks stay where they are when the list of them grows, so pointers handed out remain
        // valid.
        objectChunks_.push_back(std::make_unique<btCollisionObject[]>(kChunk));
        btCollisionObject* chunk = objectChunks_.back().get();
        for (size_t i = kChunk; i-- > 0;) freeObjects_.push_back(chunk + i);  // lowest address first
    }
    btCollisionObject* o = freeObjects_.back();
    freeObjects_.pop_back();
    return o;
}

// The object is rebuilt at the same address inside its chunk. It must be out of Bullet by now,
// which Detach has seen to.
void PhysicsWorld::ReleaseObject(btCollisionObject* o) {
    // Back to a fresh object for the next collider.
    o->~btCollisionObject();
    new (o) btCollisionObject();
    freeObjects_.push_back(o);
}

// Bullet takes group and mask when an object is added, so a new filter means removing and adding
// it.
void PhysicsWorld::Refilter(Collider& c) {
    if (c.away_) return;  // filtered anew when it comes back
    btCollisionObject& o = *c.object_;
    const int state = o.getActivationState();
    dynamics_->removeCollisionObject(&o);
    AddObject(o, c.layer_, c.body_, c.body_ ? c.body_->detectCollisions_ : true);
    o.forceActivationState(state);
}

void PhysicsWorld::RefilterBody(Rigidbody& rb, bool withTriggers) {
    if (rb.inWorld_) {
        // Leaving and entering also sets the pose from the transform; the velocities are carried
        // across so the body keeps its motion.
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
        // The part's shape takes its new size before its body is built anew around it.
        Reshape(c, c.appliedScale_);
        if (c.body_) MarkShapeDirty(*c.body_);
        return;
    }
    // A parked collider has no entry in ownObjects_, so it must be back before listIndex_ is used.
    Unpark(c);
    OwnObject& r = ownObjects_[c.listIndex_];
    r.offCentre = OffCentre(c);
    Reshape(c, r.appliedScale);
    PlaceStandalone(r);
    // The box depends on both shape and pose, so it is refreshed after both.
    dynamics_->updateSingleAabb(c.object_);
    if (!c.body_) WakeBodiesAround(*c.object_);
}

// Shapes can be shared, so the new size is written only to the one Own returns. If that is a
// different shape, its users are switched over before it changes.
void PhysicsWorld::Reshape(Collider& c, const Vec3& scale) {
    btCollisionShape* old = c.shape_;
    c.shape_ = shapes_->Own(old);
    if (c.shape_ != old) ReplaceShape(c, old, c.shape_);
    ShapeLibrary::Apply(*c.shape_, c.Geometry(scale));
}

void PhysicsWorld::ReplaceShape(Collider& c, btCollisionShape* old, btCollisionShape* shape) {
    if (c.standalone_) {
        c.object_->setCollisionShape(shape);
        return;
    }
    Rigidbody* rb = c.body_;
    if (!rb || !rb->body_) return;  // its body is built later, with the collider's shape
    btCollisionShape* bodyShape = rb->body_->getCollisionShape();
    if (bodyShape == old) {
        rb->body_->setCollisionShape(shape);
    } else if (rb->partsCompound_ && bodyShape == rb->compound_.get() && c.partIndex_ >= 0) {
        auto* compound = static_cast<btCompoundShape*>(bodyShape);
        if (c.partIndex_ < compound->getNumChildShapes()) {
            btCompoundShapeChild& child = compound->getChildList()[c.partIndex_];
            if (child.m_childShape == old) child.m_childShape = shape;  // an equal copy: nothing else to update
        }
    }
}

}  // namespace sl
