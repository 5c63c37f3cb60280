/*
 * Watch adds bodies to a list, and FixedUpdate walks that list each physics step, dropping the
 * pieces that are gone, fallen or settled. Once the list is empty a step costs one check.
 */
#include "world/destructibles/DebrisRest.h"

#include <glm/geometric.hpp>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"

SL_REGISTER_COMPONENT(DebrisRest);

void DebrisRest::Watch(const std::vector<sl::Rigidbody*>& bodies) {
    for (sl::Rigidbody* rb : bodies) {
        if (rb) pieces_.push_back({sl::Ref<sl::Rigidbody>(rb), 0});
    }
    // Pieces from an earlier call stay listed and keep their still time, but get the full
    // maxLifetime again.
    age_ = 0;
}

int DebrisRest::Moving() const {
    int n = 0;
    for (const Piece& p : pieces_) n += p.body ? 1 : 0;
    return n;
}

void DebrisRest::Settle(sl::Rigidbody& body) {
    body.SetVelocity(sl::Vec3(0.0f));
    body.SetAngularVelocity(sl::Vec3(0.0f));
    // Kinematic without collisions is also the state by which FixedUpdate recognises a piece
    // already at rest.
    body.SetIsKinematic(true);
    body.SetDetectCollisions(false);
}

void DebrisRest::FixedUpdate() {
    if (pieces_.empty()) return;
    const float dt = time().fixedDeltaTime();
    age_ += dt;
    size_t kept = 0;
    for (Piece& p : pieces_) {
        sl::Rigidbody* rb = p.body.Get();
        if (!rb || rb->IsDestroyPending()) continue;
        if (rb->isKinematic() && !rb->detectCollisions()) continue;  // put to rest elsewhere
        if (rb->position().y < fallLimit) {
            world().Destroy(&rb->gameObject());
            continue;
        }
        const bool still = glm::length(rb->velocity()) < restSpeed && glm::length(rb->angularVelocity()) < restSpeed;
        // One fast step starts the count again: at 0.02 s a step, a restTime of 0.4 needs about
        // twenty still steps in a row.
        p.still = still ? p.still + dt : 0;
        if (p.still >= restTime || age_ >= maxLifetime || rb->IsSleeping()) {
            Settle(*rb);
            continue;
        }
        // Survivors move to the front in place; kept never passes the piece being read, so nothing
        // unread is overwritten.
        pieces_[kept++] = p;
    }
    pieces_.resize(kept);
}

void DebrisRest::Fields(sl::FieldSet& f) {
    f.Field("restSpeed", restSpeed);
    f.Field("restTime", restTime);
    f.Field("maxLifetime", maxLifetime);
    f.Field("fallLimit", fallLimit);
}
