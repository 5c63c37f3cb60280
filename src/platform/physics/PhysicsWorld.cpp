#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/data/Layers.h"
#include "platform/device/Files.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PairCache.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/ShapeLibrary.h"

namespace sl {

using namespace bullet;
using namespace physics_detail;

namespace {

const GameObject* OwnerOf(const btCollisionObject* o) {
    if (IsColliderObject(*o)) return &static_cast<const Collider*>(o->getUserPointer())->gameObject();
    if (o->getUserIndex() == kUserBody) return &static_cast<const Rigidbody*>(o->getUserPointer())->gameObject();
    return nullptr;
}

bool Below(const GameObject* inner, const GameObject* outer) {
    if (!inner || !outer) return false;
    for (const Transform* t = inner->transform().parent(); t; t = t->parent()) {
        if (&t->gameObject() == outer) return true;
    }
    return false;
}

}  // namespace

// Who may meet whom; asked whenever the broadphase sees two bounding boxes overlap, so it reads
// only what sits in the proxies and objects: layer bits in the proxies' group and mask, the
// owning body's id (0: static scenery) and the ragdoll key in the objects' user indices.
// Pairs in which nothing can happen never form: two solid sides of which neither is simulated
// (nothing to push, no collision to report), and a scenery trigger with the bodies nested below
// it (a prefab's zone around its own bricks or limbs).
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
        if (ragdoll != 0 && ragdoll == o1->getUserIndex3()) return false;
        const bool solid0 = o0->hasContactResponse(), solid1 = o1->hasContactResponse();
        if (solid0 && solid1) return !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
        // Only a scenery trigger (no body: id 0) can hold bodies of its own below it.
        if (!solid0 && o0->getUserIndex2() == 0) return !Below(OwnerOf(o1), OwnerOf(o0));
        if (!solid1 && o1->getUserIndex2() == 0) return !Below(OwnerOf(o0), OwnerOf(o1));
        return true;
    }
};

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world) {
    layerMatrix_.fill(~0u);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    pairCache_ = std::make_unique<physics_detail::PairCache>();
    shapes_ = std::make_unique<physics_detail::ShapeLibrary>();
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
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
    for (Parkable& p : parkables_) {
        if (p.collider && p.collider->away_) {
            p.collider->away_ = false;
            ReleaseObject(p.collider->object_);
            p.collider->object_ = nullptr;
        }
        if (p.body) p.body->away_ = false;  // out of Bullet already
        (p.collider ? p.collider->parkIndex_ : p.body->parkIndex_) = static_cast<size_t>(-1);
    }
    for (Rigidbody* rb : bodies_) {
        if (rb->inWorld_) dynamics_->removeRigidBody(rb->body_.get());
        rb->inWorld_ = false;
        rb->registered_ = false;
        rb->physics_ = nullptr;
        rb->parts_.clear();
        rb->triggers_.clear();
    }
    for (const OwnObject& r : ownObjects_) {
        dynamics_->removeCollisionObject(r.object);
        slots_[r.slot].collider->object_ = nullptr;
    }
    for (Slot& s : slots_) {
        if (!s.collider) continue;
        shapes_->Release(s.collider->shape_);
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
    std::string text;
    if (!ReadRegularFile(path, text).empty()) return;  // Layers reports a file it cannot read
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("ignoreCollisions"))
        return;  // Layers reports bad files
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
    // Kept besides Bullet's own copy because Rigidbody::ApplySettings reads it whenever a body's
    // settings are applied later.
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
    for (const OwnObject& r : ownObjects_) Refilter(*slots_[r.slot].collider);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !InMask(layerMatrix_[static_cast<size_t>(layerA)], layerB);
}

unsigned PhysicsWorld::collisionMask(int layer) const {
    if (layer < 0 || layer > 31) return 0;
    return layerMatrix_[static_cast<size_t>(layer)];
}

// Released slots stay in slots_ and are listed in freeSlots_, so 10 slots with 3 free mean 7
// colliders.
size_t PhysicsWorld::colliderCount() const { return slots_.size() - freeSlots_.size(); }

size_t PhysicsWorld::shapeCount() const { return shapes_->liveCount(); }

size_t PhysicsWorld::awakeBodyCount() const {
    size_t n = 0;
    for (const Rigidbody* rb : bodies_) n += rb->IsSleeping() ? 0 : 1;
    return n;
}

}  // namespace sl
