#pragma once
#include "platform/physics/Collider.h"

namespace sl {

// A sphere; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    void Fields(FieldSet& f) override;

protected:
    ShapeGeometry Geometry(const Vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace sl
