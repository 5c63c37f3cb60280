/*
 * Keeps a list of ball joints and holds each one in Bullet only while both of its bodies are in
 * the world. RemoveJointsOf without destroy takes out just the constraint, and AddJointsOf puts it
 * back once both ends have returned.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsInternal.h"

namespace sl {

using namespace bullet;
using namespace physics_detail;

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
    // Each body stores the pivot in its own frame: with a at the origin, b at (0, 2, 0), no
    // rotation and a pivot at (0, 1, 0), these are (0, 1, 0) and (0, -1, 0).
    j.constraint =
        std::make_unique<btPoint2PointConstraint>(a.Body(), b.Body(), pa.inverse() * pivot, pb.inverse() * pivot);
    // A parked body still has inWorld_ set though Bullet no longer holds it, so both ends are
    // unparked before the constraint goes in.
    if (a.inWorld_ && b.inWorld_) {
        Unpark(a);
        Unpark(b);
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
            // The next joint slides into index i, so i must not advance.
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
            Unpark(*j.a);  // bodies held by a joint stay in the simulation
            Unpark(*j.b);
            dynamics_->addConstraint(j.constraint.get(), true);
            j.inWorld = true;
        }
    }
}

}  // namespace sl
