/*
 * Switches a set of bodies between following their transforms and being simulated, with ball
 * joints between them while simulated. The set is gathered once, on first need, and every later
 * call works on it, skipping references that have become empty. Switching drops old joints,
 * changes the bodies, and only then creates new joints.
 */
#include "platform/physics/Ragdoll.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

SL_REGISTER_COMPONENT(Ragdoll);

// Called by Awake and also by the public methods that need the set, so those work before Awake has
// run. Later edits to the bodies list have no effect, because the gathered set is kept.
void Ragdoll::Gather() {
    if (gathered_) return;
    gathered_ = true;
    PhysicsWorld& physics = world().System<PhysicsWorld>();
    // Incremented before use, so keys start at 1 and never take the 0 that the pair filter reads
    // as no ragdoll.
    key_ = ++physics.nextRagdollKey_;
    set_.clear();
    if (bodies.empty()) {
        for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
            if (&rb->gameObject() != &gameObject()) set_.emplace_back(rb);
        }
    } else {
        for (const Ref<Rigidbody>& r : bodies) {
            if (r) set_.push_back(r);
        }
    }
    for (const Ref<Rigidbody>& r : set_) {
        Rigidbody* rb = r.Get();
        rb->ragdollKey_ = key_;
        // Pairs of a registered body were filtered under its old key and must be formed again.
        if (rb->registered_ && rb->physics_) rb->physics_->RefilterBody(*rb);
        rb->SetIsKinematic(true);
    }
}

void Ragdoll::Awake() { Gather(); }

void Ragdoll::Start() {
    if (activeOnStart) SetRagdollActive(true);
}

void Ragdoll::OnDestroy() { DropJoints(); }

void Ragdoll::DropJoints() {
    if (joints_.empty()) return;
    // The physics world may already be gone during teardown; then the ids are merely forgotten.
    if (PhysicsWorld* physics = world().FindSystem<PhysicsWorld>()) {
        for (int id : joints_) physics->DestroyJoint(id);
    }
    joints_.clear();
}

void Ragdoll::SetRagdollActive(bool active) {
    Gather();
    if (active == active_) return;
    active_ = active;
    DropJoints();
    for (const Ref<Rigidbody>& r : set_) {
        if (Rigidbody* rb = r.Get()) rb->SetIsKinematic(!active);
    }
    if (!active || !jointed) return;
    PhysicsWorld& physics = world().System<PhysicsWorld>();
    for (const Ref<Rigidbody>& r : set_) {
        Rigidbody* child = r.Get();
        if (!child) continue;
        // The nearest body of the set above this one anchors it.
        Rigidbody* parent = nullptr;
        // Climbs the transform parents until one carries a body of the set, passing over objects
        // that do not. If a hand's forearm is not in the set but the upper arm is, the hand is
        // joined to the upper arm. A body with no such ancestor gets no joint.
        for (const Transform* t = child->transform().parent(); t && !parent; t = t->parent()) {
            for (const Ref<Rigidbody>& other : set_) {
                if (other && &other->gameObject() == &t->gameObject()) {
                    parent = other.Get();
                    break;
                }
            }
        }
        if (!parent) continue;
        // The pivot is the child's own position in its current pose. A negative id means no joint
        // was made.
        const int id = physics.CreateBallJoint(*parent, *child, child->transform().position());
        if (id >= 0) joints_.push_back(id);
    }
}

void Ragdoll::SetRagdollActive(bool active, const Vec3& impulse) {
    SetRagdollActive(active);
    // Runs even if the ragdoll was already on, so repeated calls push again.
    if (active) Push(impulse, ForceMode::Impulse);
}

Rigidbody* Ragdoll::hipsBody() {
    Gather();
    if (hips) return hips.Get();
    for (const Ref<Rigidbody>& r : set_) {
        if (r) return r.Get();
    }
    return nullptr;
}

void Ragdoll::Push(const Vec3& force, ForceMode mode) {
    if (Rigidbody* rb = hipsBody()) rb->AddForce(force, mode);
}

std::vector<Rigidbody*> Ragdoll::Bodies() {
    Gather();
    std::vector<Rigidbody*> out;
    for (const Ref<Rigidbody>& r : set_) {
        if (r) out.push_back(r.Get());
    }
    return out;
}

void Ragdoll::Fields(FieldSet& f) {
    f.Field("bodies", bodies);
    f.Field("hips", hips);
    f.Field("jointed", jointed);
    f.Field("activeOnStart", activeOnStart);
}

}  // namespace sl
