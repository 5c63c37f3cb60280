/*
 * Turns a stored radius and an object's scale into sphere geometry, reporting a dimension change
 * only when the radius differs.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

namespace sl {

SL_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    DimensionsChanged();
}

ShapeGeometry SphereCollider::Geometry(const Vec3& s) const {
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Radius 0.5 at scale (1, -3, 2) gives 0.5 * 3 = 1.5; a zero radius or scale gives 1e-4.
    return {ShapeGeometry::Sphere, {std::max(std::fabs(radius_) * scale, 1e-4f), 0.0f, 0.0f}};
}

void SphereCollider::Fields(FieldSet& f) {
    Collider::Fields(f);
    f.Field("radius", radius_);
}

}  // namespace sl
