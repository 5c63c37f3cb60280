#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsInternal.h"

namespace sl {

using namespace bullet;
using namespace physics_detail;

// --- what is far from every focus leaves the simulation ------------------------------

namespace {
// Long things (the ground, the track's side walls) always stay.
constexpr float kLongest = 24.0f;
// Going away waits a little past the near stretch, so nothing flickers at its edge.
constexpr float kHysteresis = 16.0f;
// A full review of everything takes about this many steps.
constexpr size_t kReviewSteps = 60;
}  // namespace

bool PhysicsWorld::Moving(const btRigidBody& body) {
    // Bullet's own speed for sleep: a body resting after a load is no focus.
    return body.isActive() &&
           body.getLinearVelocity().length2() > body.getLinearSleepingThreshold() * body.getLinearSleepingThreshold();
}

void PhysicsWorld::AddFocus(const Transform& t) {
    if (std::find(foci_.begin(), foci_.end(), &t) != foci_.end()) return;
    foci_.push_back(&t);
    farActive_ = false;  // the next step looks at everything once
    nearKnown_ = false;
}

void PhysicsWorld::RemoveFocus(const Transform& t) {
    foci_.erase(std::remove(foci_.begin(), foci_.end(), &t), foci_.end());
}

void PhysicsWorld::SetFarDistances(float behind, float ahead) {
    farBehind_ = std::max(behind, 0.0f);
    farAhead_ = std::max(ahead, 0.0f);
    farActive_ = false;
    nearKnown_ = false;
}

bool PhysicsWorld::Near(float z) const { return z >= nearLo_ && z <= nearHi_; }

void PhysicsWorld::EnterParkables(Collider& c) {
    btVector3 mn, mx;
    c.shape_->getAabb(c.object_->getWorldTransform(), mn, mx);
    if (mx.z() - mn.z() > kLongest) return;
    c.parkIndex_ = parkables_.size();
    parkables_.push_back({&c, nullptr});
    if (farActive_) ReviewParkable(c.parkIndex_);
}

void PhysicsWorld::EnterParkables(Rigidbody& rb) {
    btVector3 mn, mx;
    rb.body_->getCollisionShape()->getAabb(rb.body_->getWorldTransform(), mn, mx);
    if (mx.z() - mn.z() > kLongest) return;
    rb.parkIndex_ = parkables_.size();
    parkables_.push_back({nullptr, &rb});
    if (farActive_) ReviewParkable(rb.parkIndex_);
}

void PhysicsWorld::LeaveParkables(size_t index) {
    if (index >= parkables_.size()) return;
    Parkable& p = parkables_[index];
    if (p.collider) p.collider->parkIndex_ = static_cast<size_t>(-1);
    if (p.body) p.body->parkIndex_ = static_cast<size_t>(-1);
    p = parkables_.back();
    parkables_.pop_back();
    if (index < parkables_.size()) {
        if (p.collider) p.collider->parkIndex_ = index;
        if (p.body) p.body->parkIndex_ = index;
    }
}

void PhysicsWorld::UpdateFar() {
    if (foci_.empty()) {
        // No runner: everything takes part again.
        if (awayCount_ > 0) {
            for (size_t i = 0; i < parkables_.size(); ++i) {
                if (parkables_[i].collider) Unpark(*parkables_[i].collider);
                if (parkables_[i].body) Unpark(*parkables_[i].body);
            }
        }
        farActive_ = false;
        nearKnown_ = false;
        return;
    }
    if (!farActive_) {
        // The first look, before any step has told which dynamic bodies are awake.
        anyAwake_ = false;
        for (const Rigidbody* rb : worldBodies_) {
            if (rb->isKinematic_ || !Moving(*rb->body_)) continue;
            const float z = rb->body_->getWorldTransform().getOrigin().z();
            awakeLo_ = anyAwake_ ? std::min(awakeLo_, z) : z;
            awakeHi_ = anyAwake_ ? std::max(awakeHi_, z) : z;
            anyAwake_ = true;
        }
    }
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const Transform* t : foci_) {
        const float z = WorldPosition(*t).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    if (anyAwake_) {
        lo = std::min(lo, awakeLo_);
        hi = std::max(hi, awakeHi_);
    }
    nearLo_ = lo - farBehind_;
    nearHi_ = hi + farAhead_;
    nearKnown_ = true;
    if (parkables_.empty()) return;
    size_t count = std::max<size_t>(64, parkables_.size() / kReviewSteps + 1);
    if (!farActive_) {
        farActive_ = true;
        count = parkables_.size();
        reviewCursor_ = 0;
    }
    count = std::min(count, parkables_.size());
    for (size_t k = 0; k < count; ++k) {
        if (reviewCursor_ >= parkables_.size()) reviewCursor_ = 0;
        ReviewParkable(reviewCursor_++);
    }
}

void PhysicsWorld::ReviewParkable(size_t index) {
    const Parkable p = parkables_[index];
    const Transform& t = p.collider ? p.collider->transform() : p.body->transform();
    const float z = WorldPosition(t).z;
    const bool away = p.collider ? p.collider->away_ : p.body->away_;
    if (away) {
        if (Near(z)) p.collider ? Unpark(*p.collider) : Unpark(*p.body);
    } else if (z < nearLo_ - kHysteresis || z > nearHi_ + kHysteresis) {
        p.collider ? Park(*p.collider) : Park(*p.body);
    }
}

bool PhysicsWorld::HoldsAwakeBody(const btCollisionObject& object) const {
    struct Finder : btBroadphaseAabbCallback {
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* b = btRigidBody::upcast(o); b && !b->isStaticOrKinematicObject() && b->isActive())
                found = true;
            return !found;
        }
    } finder;
    btVector3 mn, mx;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), mn, mx);
    broadphase_->aabbTest(mn, mx, finder);
    return finder.found;
}

void PhysicsWorld::Park(Collider& c) {
    if (c.away_ || !c.standalone_) return;
    btCollisionObject& o = *c.object_;
    // What an awake body rests on, leans against or stands in stays while it is awake.
    if (HoldsAwakeBody(o)) return;
    c.awayState_ = o.getActivationState();
    dynamics_->removeCollisionObject(&o);
    LeaveOwnObjects(c);
    c.away_ = true;
    ++awayCount_;
}

void PhysicsWorld::Unpark(Collider& c) {
    if (!c.away_) return;
    c.away_ = false;
    --awayCount_;
    btCollisionObject& o = *c.object_;
    // Its synced version stays as it was: a move while away reaches the next step as a move.
    PlaceStandalone(JoinOwnObjects(c));
    AddObject(o, c.layer_, c.body_, c.body_ ? c.body_->detectCollisions_ : true);
    o.forceActivationState(c.awayState_);
}

void PhysicsWorld::Park(Rigidbody& rb) {
    if (rb.away_ || !rb.inWorld_) return;
    btRigidBody& body = *rb.body_;
    if (!rb.isKinematic_ && body.isActive()) return;  // awake: a focus itself
    for (const Joint& j : joints_) {
        if (j.a == &rb || j.b == &rb) return;
    }
    if (rb.isKinematic_ && !rb.parts_.empty() && HoldsAwakeBody(body)) return;
    dynamics_->removeRigidBody(&body);
    Rigidbody* last = worldBodies_.back();
    worldBodies_[rb.worldIndex_] = last;
    last->worldIndex_ = rb.worldIndex_;
    worldBodies_.pop_back();
    rb.away_ = true;
    ++awayCount_;
}

void PhysicsWorld::Unpark(Rigidbody& rb) {
    if (!rb.away_) return;
    rb.away_ = false;
    --awayCount_;
    btRigidBody& body = *rb.body_;
    if (rb.isKinematic_) {
        // Back where its transform is, without the jump counting as a motion of one step.
        const btTransform pose = WorldPose(rb.transform());
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
    }
    int group, mask;
    FilterFor(rb.layer_, rb.detectCollisions_ && !rb.parts_.empty(), group, mask);
    dynamics_->addRigidBody(&body, group, mask);
    if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
    rb.worldIndex_ = worldBodies_.size();
    worldBodies_.push_back(&rb);
}

}  // namespace sl
