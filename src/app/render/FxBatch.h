#pragma once
#include <vector>

#include "platform/object/Math.h"

namespace stompline::gfx {

// One vertex of the effects pass: premultiplied colour (alpha 0 adds light), shape 1 for a soft disc.
struct FxVertex {
    sl::Vec3 position;
    sl::Vec2 uv;
    sl::Vec4 color;
    float shape;
};

struct RibbonPoint {
    sl::Vec3 position;
    float width;
    sl::Color color;
};

// Camera-facing geometry of particles and trails, built on the CPU each frame as a triangle list.
class FxBatch {
public:
    void Clear() { vertices_.clear(); }
    // A square of side `size` facing the camera, turned by `rotation` radians in the view plane.
    void AddBillboard(const sl::Vec3& centre, float size, float rotation, const sl::Color& color,
                      const sl::Vec3& cameraRight, const sl::Vec3& cameraUp, bool softDisc, bool additive = false);
    // A strip through the points, as wide as each point says, turned towards the camera along its length.
    void AddRibbon(const std::vector<RibbonPoint>& points, const sl::Vec3& cameraPosition, bool additive = false);
    const std::vector<FxVertex>& vertices() const { return vertices_; }

private:
    std::vector<FxVertex> vertices_;
};

sl::Vec4 Premultiplied(const sl::Color& c, bool additive);

}  // namespace stompline::gfx
