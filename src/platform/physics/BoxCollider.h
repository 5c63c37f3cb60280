#pragma once
#include "platform/physics/Collider.h"

namespace sl {

// An oriented box of the given size (in the object's local units).
class BoxCollider : public Collider {
public:
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& s);
    void Fields(FieldSet& f) override;

protected:
    ShapeGeometry Geometry(const Vec3& lossyScale) const override;

private:
    Vec3 size_{1.0f};
};

}  // namespace sl
