#pragma once
#include <cstdint>
#include <vector>

#include "platform/fx/MeshRenderer.h"
#include "platform/object/Math.h"

namespace stompline::gfx {

struct MeshVertex {
    sl::Vec3 position;
    sl::Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles; (b-a)x(c-a) points along the outward normal
    float boundingRadius = 0;       // from the local origin
};

inline constexpr int kPrimitiveKinds = 5;

// The primitive meshes at their unit sizes: Box 1 x 1 x 1; Sphere diameter 1; Capsule and Cylinder
// diameter 1 and height 2 along y (a standing figure); Plane 1 x 1 in x-z facing +y. All centred on
// the origin. `detail` is the number of segments around round shapes.
MeshData BuildPrimitive(sl::PrimitiveMesh kind, int detail = 16);

}  // namespace stompline::gfx
