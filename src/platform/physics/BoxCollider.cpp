/*
 * Multiplies a local box size by the object's scale to get the physics box, and reports size
 * changes to the collider base.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

namespace sl {

SL_REGISTER_COMPONENT(BoxCollider);

namespace {
constexpr float kMinExtent = 1e-4f;
// Drops the sign of mirrored axes and keeps flat ones above zero: 2 times -3 gives 6, 0 gives
// 0.0001.
float Extent(float v) { return std::max(std::fabs(v), kMinExtent); }
}  // namespace

void BoxCollider::SetSize(const Vec3& s) {
    if (size_ == s) return;
    size_ = s;
    DimensionsChanged();
}

ShapeGeometry BoxCollider::Geometry(const Vec3& lossyScale) const {
    return {ShapeGeometry::Box,
            {Extent(size_.x * lossyScale.x), Extent(size_.y * lossyScale.y), Extent(size_.z * lossyScale.z)}};
}

void BoxCollider::Fields(FieldSet& f) {
    Collider::Fields(f);
    f.Field("size", size_);
}

}  // namespace sl
