/*
 * Turns radius, height and direction into a scaled capsule shape. A new radius or height counts as
 * a change of dimensions, while a new direction counts as a change of shape kind.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

namespace sl {

SL_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    DimensionsChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (height_ == h) return;
    height_ = h;
    DimensionsChanged();
}

void CapsuleCollider::SetDirection(Direction d) {
    if (direction_ == d) return;
    direction_ = d;
    ShapeKindChanged();  // another Bullet class
}

ShapeGeometry CapsuleCollider::Geometry(const Vec3& s) const {
    // A unit capsule (radius 1, straight part 1) scaled to size; the axis decides the Bullet class.
    const int axis = static_cast<int>(direction_);
    const Vec3 a(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
    // The cross-section stays round, so the larger scale of the two other axes sets the radius.
    const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    const float r = std::max(std::fabs(radius_) * across, 1e-4f);
    // The height includes both round ends. Radius 0.5 and height 2 at scale (1, 3, 2) with axis 1
    // give r = 1 and straight = 6 - 2 = 4. A height shorter than the two ends leaves 0.0001.
    const float straight = std::max(std::fabs(height_) * a[axis] - 2.0f * r, 1e-4f);
    ShapeGeometry g{direction_ == Direction::X   ? ShapeGeometry::CapsuleX
                    : direction_ == Direction::Z ? ShapeGeometry::CapsuleZ
                                                 : ShapeGeometry::CapsuleY,
                    {r, r, r}};
    g.size[axis] = straight;
    return g;
}

void CapsuleCollider::Fields(FieldSet& f) {
    Collider::Fields(f);
    f.Field("radius", radius_);
    f.Field("height", height_);
    f.Enum("direction", direction_, {{"X", Direction::X}, {"Y", Direction::Y}, {"Z", Direction::Z}});
}

}  // namespace sl
