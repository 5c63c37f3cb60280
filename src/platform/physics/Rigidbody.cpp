/*
 * Carries one component's mass, drag, constraint and kinematic settings onto a Bullet body that is
 * created only when something needs it. Setters store the value and go through Changed, which
 * either has the physics world rebuild the body or reapplies the settings in place; on an
 * unregistered component the value is just stored. Forces, velocity setters and WakeUp call
 * ComeBack first, so a parked body rejoins the simulation before its state is tested. Pose reads
 * come from Bullet while the body is in the world and from the transform otherwise, whereas pose
 * writes go to the transform.
 */
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

SL_REGISTER_COMPONENT(Rigidbody);

using namespace bullet;

Rigidbody::Rigidbody() = default;

btRigidBody& Rigidbody::Body() {
    // Made on first need: a kinematic body that only carries triggers never needs one.
    if (!body_) {
        // Mass 1 and unit inertia are placeholders that ApplySettings overwrites. The shape starts
        // null, which is why ApplySettings tests it before asking for an inertia.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr, btVector3(1, 1, 1));
        body_ = std::make_unique<btRigidBody>(info);
        body_->setUserPointer(this);
        body_->setUserIndex(kUserBody);
    }
    return *body_;
}

// Unregister still finds body_ and the shapes alive here, because members are destroyed only after
// this destructor's own code has run.
Rigidbody::~Rigidbody() {
    if (registered_ && physics_) physics_->Unregister(*this);
}

void Rigidbody::OnEnable() { world().System<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

// Callers dereference body_ right after this test without a null check, so inWorld_ may be true
// only while a Bullet body exists.
bool Rigidbody::Simulated() const { return inWorld_ && !isKinematic_; }

void Rigidbody::ComeBack() {
    if (away_ && physics_) physics_->Unpark(*this);
}

// Mass comes before the collision flags because Bullet's setMassProps marks a body of mass 0
// static, which the flags then undo. Bullet keeps (1 - damping)^dt of the velocity, so a drag of 1
// becomes a damping of about 0.632 and leaves about 37% after one second; negative drag counts as
// 0.
void Rigidbody::ApplySettings() {
    btRigidBody& b = Body();
    if (isKinematic_) {
        b.setMassProps(0, btVector3(0, 0, 0));
    } else {
        // A mass of 0 or less would make Bullet treat the body as immovable, so it is raised to
        // 0.0001.
        const float m = std::max(mass_, 1e-4f);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = b.getCollisionShape();
        // Without solid parts the inertia is set by hand, as zero inertia would keep the body from
        // turning at all. Mass 2 gives 0.2 per axis, that of a solid ball of radius 0.5.
        if (shape && !parts_.empty()) {
            shape->calculateLocalInertia(m, inertia);
        } else {
            inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);  // a small ball: it turns, but touches nothing
        }
        b.setMassProps(m, inertia);
    }
    // Mass 0 marks a Bullet body static; ours is kinematic or dynamic, never static.
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    // Refreshes the world-space inverse inertia from the new local one; AddTorque reads that
    // tensor and would otherwise scale by the old mass.
    b.updateInertiaTensor();
    // Drag as a rate per second: v *= exp(-drag * dt).
    b.setDamping(1.0f - std::exp(-std::max(drag_, 0.0f)), 1.0f - std::exp(-std::max(angularDrag_, 0.0f)));
    // Bullet multiplies motion by these factors, so 0 freezes an axis. Constraints 80 (16 + 64)
    // leave the linear factor at (1, 1, 1) and make the angular one (0, 1, 0): the body turns
    // about Y only.
    auto free = [this](unsigned bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ)));
    b.setAngularFactor(btVector3(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ)));
    // The flag stops Bullet from giving the body the world's gravity again when it is added to the
    // world, so the zero set in the other branch lasts.
    if (useGravity_ && !isKinematic_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(physics_ ? physics_->gravity() : Vec3(0, -9.81f, 0)));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    // A kinematic body sleeps once it has stood still for Bullet's deactivation time, so pairs
    // with still scenery cost nothing; moving it through its transform wakes it. Its clock to
    // sleep as a dynamic body stands still meanwhile, as it did when kinematic bodies never slept.
    if (isKinematic_) {
        // Saved only on the change to kinematic. A second call while still kinematic would
        // otherwise store the 0 set below and lose the held time.
        if (!kinematicApplied_) heldDeactivationTime_ = b.getDeactivationTime();
        kinematicApplied_ = true;
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    } else if (kinematicApplied_) {
        kinematicApplied_ = false;
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(heldDeactivationTime_);
    } else if (b.getActivationState() == DISABLE_DEACTIVATION) {
        // Left in this state the body would never fall asleep. It has to be forced, since Bullet's
        // plain setActivationState refuses to leave DISABLE_DEACTIVATION.
        b.forceActivationState(ACTIVE_TAG);
    }
}

// A body not yet made is left unmade, because ApplySettings would create it through Body(). Its
// settings wait in the fields.
void Rigidbody::Changed(bool structural) {
    if (!registered_ || !physics_) return;
    if (structural) {
        physics_->RebuildBody(*this);
    } else if (body_) {
        ApplySettings();
    }
}

void Rigidbody::SetMass(float m) {
    mass_ = m;
    Changed(false);
}
void Rigidbody::SetDrag(float d) {
    drag_ = d;
    Changed(false);
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d;
    Changed(false);
}
void Rigidbody::SetUseGravity(bool g) {
    if (useGravity_ == g) return;
    useGravity_ = g;
    Changed(false);
    // A sleeping body is not integrated, so without this it would hang where it is after gravity
    // comes on.
    if (g) WakeUp();
}
void Rigidbody::SetConstraints(unsigned c) {
    constraints_ = c;
    Changed(false);
}

// Counts as structural, so the world rebuilds the body; the early return spares that work when
// nothing changes.
void Rigidbody::SetIsKinematic(bool k) {
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    Changed(true);
}

void Rigidbody::SetDetectCollisions(bool d) {
    if (detectCollisions_ == d) return;
    detectCollisions_ = d;
    if (registered_ && physics_) physics_->RefilterBody(*this);
}

Vec3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : Vec3(0.0f); }

// Works on a dynamic body outside the world too: Body() makes the Bullet body if needed and the
// velocity is kept there. The linear factor strips frozen axes, so with Y frozen (3, 5, 0) becomes
// (3, 0, 0).
void Rigidbody::SetVelocity(const Vec3& v) {
    ComeBack();
    if (isKinematic_) return;
    btRigidBody& b = Body();
    b.setLinearVelocity(ToBt(v) * b.getLinearFactor());
    if (inWorld_) body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vec3(0.0f); }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    ComeBack();
    if (isKinematic_) return;
    btRigidBody& b = Body();
    b.setAngularVelocity(ToBt(w) * b.getAngularFactor());
    if (inWorld_) body_->activate(true);
}

Vec3 Rigidbody::position() const {
    return inWorld_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return inWorld_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::MovePosition(const Vec3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform().SetRotation(q); }

// Bullet divides by mass, so the modes that ignore mass multiply by it first: a VelocityChange of
// 2 on mass 5 is an impulse of 10, which adds 2 units per second. The mass is read from Bullet, so
// the lower limit from ApplySettings is included.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    ComeBack();
    if (!Simulated()) return;
    const btVector3 f = ToBt(force);
    const btScalar m = body_->getMass();
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        case ForceMode::Acceleration: body_->applyCentralForce(f * m); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body_->applyCentralImpulse(f * m); break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    ComeBack();
    if (!Simulated()) return;
    const btVector3 f = ToBt(force);
    // Bullet wants the offset from the centre of mass in world axes, not the point itself. A force
    // of (0, 0, 10) applied 1 unit along X also gives a torque of (0, -10, 0).
    const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    const btScalar m = body_->getMass();
    switch (mode) {
        case ForceMode::Force: body_->applyForce(f, rel); break;
        case ForceMode::Acceleration: body_->applyForce(f * m, rel); break;
        case ForceMode::Impulse: body_->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: body_->applyImpulse(f * m, rel); break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    ComeBack();
    if (!Simulated()) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(t); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Ignoring mass means scaling by the inertia the body has about the world axes.
            const btMatrix3x3& inv = body_->getInvInertiaTensorWorld();
            // A tensor this close to singular is not inverted and the torque is dropped. The break
            // leaves only the switch, so the body is still woken below.
            if (std::fabs(inv.determinant()) < 1e-12f) break;
            // Inverting the inverse gives the inertia itself, which Bullet divides out again: with
            // inertia 4 about an axis, 3 becomes 12 and ends as a change of 3.
            const btVector3 scaled = inv.inverse() * t;
            if (mode == ForceMode::Acceleration) {
                body_->applyTorque(scaled);
            } else {
                body_->applyTorqueImpulse(scaled);
            }
            break;
        }
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

// A kinematic body reports false even while its Bullet body sleeps, since Simulated() excludes it.
bool Rigidbody::IsSleeping() const { return Simulated() && body_->getActivationState() == ISLAND_SLEEPING; }

// Does not call ComeBack, so a parked body stays parked. The velocities are cleared so that a
// later wake does not resume the old motion.
void Rigidbody::Sleep() {
    if (!Simulated()) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    ComeBack();
    if (Simulated()) body_->activate(true);
}

// Hands over the members directly, bypassing the setters and so Changed; nothing here pushes a
// value to Bullet.
void Rigidbody::Fields(FieldSet& f) {
    f.Field("mass", mass_);
    f.Field("drag", drag_);
    f.Field("angularDrag", angularDrag_);
    f.Field("useGravity", useGravity_);
    f.Field("isKinematic", isKinematic_);
    f.Field("detectCollisions", detectCollisions_);
    f.Field("constraints", constraints_);
}

}  // namespace sl
