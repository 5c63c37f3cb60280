/*
 * Connects a collider's settings to the physics world. Enabling registers it, and disabling or
 * destruction takes it out. In between, setters store the new value first and then pass the
 * collider itself to the world; outside the world they only store.
 */
#include "platform/physics/Collider.h"

#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

Collider::Collider() = default;

Collider::~Collider() {
    if (inWorld()) physics_->Unregister(*this);
}

void Collider::OnEnable() { world().System<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    // A trigger of a body has its own Bullet object; a solid one is part of the body's shape.
    if (inWorld()) physics_->Reattach(*this, true);
}

void Collider::SetCenter(const Vec3& c) {
    if (center_ == c) return;
    center_ = c;
    if (inWorld()) physics_->ColliderDimensionsChanged(*this);
}

void Collider::DimensionsChanged() {
    if (inWorld()) physics_->ColliderDimensionsChanged(*this);
}

void Collider::ShapeKindChanged() {
    // The shape is made anew when the collider enters the world.
    if (inWorld()) physics_->Reattach(*this, false);
}

// The result is a world-space box, so a part of a body needs its full pose worked out first.
void Collider::GetBounds(Vec3& min, Vec3& max) const {
    min = max = Vec3(0.0f);
    if (!inWorld()) return;
    physics_->FlushShapes();
    btVector3 mn, mx;
    if (standalone_) {
        shape_->getAabb(object_->getWorldTransform(), mn, mx);
    } else {
        const btRigidBody& body = *body_->body_;
        btTransform pose = body.getWorldTransform();
        // A negative index means the body's pose serves as is. Otherwise the child's offset is
        // applied in body space: an unrotated body at x = 10 with a child at x = 1 gives 11.
        if (partIndex_ >= 0) {
            pose = pose * static_cast<const btCompoundShape*>(body.getCollisionShape())->getChildTransform(partIndex_);
        }
        shape_->getAabb(pose, mn, mx);
    }
    min = bullet::FromBt(mn);
    max = bullet::FromBt(mx);
}

// Bound directly, bypassing the setters, so nothing here notifies the physics world.
void Collider::Fields(FieldSet& f) {
    f.Field("isTrigger", isTrigger_);
    f.Field("center", center_);
}

}  // namespace sl
