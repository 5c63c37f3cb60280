/*
 * Supplies the box-shaped variant of a collider: the shape is created once as a unit cube and
 * later resized by scaling alone, so a new size or object scale needs no new Bullet object.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/physics/BulletMath.h"

namespace sl {

SL_REGISTER_COMPONENT(BoxCollider);

namespace {
constexpr float kMinExtent = 1e-4f;
// Drops the sign of a mirrored scale and keeps a flat box from reaching zero thickness: -2 gives
// 2, 0 gives 0.0001.
float Extent(float v) { return std::max(std::fabs(v), kMinExtent); }
}  // namespace

void BoxCollider::SetSize(const Vec3& s) {
    if (size_ == s) return;
    size_ = s;
    DimensionsChanged();
}

btCollisionShape* BoxCollider::CreateShape(PhysicsWorld& world) const {
    // Half extents of 0.5 make an edge of 1, so the scaling equals the full size: size 2 at scale
    // 3 gives scaling 6.
    return NewShape<btBoxShape>(world, btVector3(0.5f, 0.5f, 0.5f));
}

void BoxCollider::ApplyDimensions(btCollisionShape& shape, const Vec3& lossyScale) const {
    auto& box = static_cast<btBoxShape&>(shape);
    const btVector3 scaling(Extent(size_.x * lossyScale.x), Extent(size_.y * lossyScale.y),
                            Extent(size_.z * lossyScale.z));
    box.setLocalScaling(scaling);
    // The margin lies inside the box; keep it well below the smallest half extent.
    box.setMargin(std::min(0.04f, 0.25f * 0.5f * scaling.minAxis()));
}

void BoxCollider::Fields(FieldSet& f) {
    Collider::Fields(f);
    f.Field("size", size_);
}

}  // namespace sl
