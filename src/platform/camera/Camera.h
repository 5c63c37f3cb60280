#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

// The real camera that the picture is drawn from. Looks along its transform's forward (+z).
class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the vertical extent
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
    int depth = 0;  // the highest depth draws last (on top)

    // The enabled camera with the highest depth, or null.
    static Camera* Main(World& world);
    float aspect() const;
    // View and projection for a target of the given aspect; y up, looking along +z.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Screen pixels (origin bottom-left) to a world ray: origin and unit direction.
    void ScreenPointToRay(const Vec2& pixel, Vec3& origin, Vec3& direction) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;  // x, y pixels, z depth along forward

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;
};

}  // namespace sl
