#pragma once
#include "platform/physics/Collider.h"

namespace sl {

// A capsule along one local axis; height is the whole length, caps included.
class CapsuleCollider : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    void Fields(FieldSet& f) override;

protected:
    ShapeGeometry Geometry(const Vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Direction direction_ = Direction::Y;
};

}  // namespace sl
