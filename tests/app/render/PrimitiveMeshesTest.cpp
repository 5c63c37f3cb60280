/*
 * Builds the primitive shapes on their own and checks their raw geometry: how far they reach, how
 * their triangles wind, which way their normals point, and that less detail means fewer triangles.
 * Each test calls BuildPrimitive afresh and walks the returned vertices and indices, so the tests
 * share no state and can run in any order.
 */
#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/PrimitiveMeshes.h"

using sl::PrimitiveMesh;
using stompline::gfx::BuildPrimitive;
using stompline::gfx::MeshData;

namespace {

struct Extent {
    PrimitiveMesh mesh;
    sl::Vec3 min, max;
};

void Bounds(const MeshData& m, sl::Vec3& lo, sl::Vec3& hi) {
    lo = sl::Vec3(1e9f);
    // The bounds start inside out, so the first vertex replaces both. A mesh without vertices
    // keeps lo at 1e9 and hi at -1e9 and fails the size check.
    hi = sl::Vec3(-1e9f);
    for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
}

}  // namespace

// The unit sizes scene authors place and scale by.
TEST(WindowMeshes, UnitSizes) {
    const Extent table[] = {
        {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveMesh::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Extent& e : table) {
        SCOPED_TRACE(static_cast<int>(e.mesh));
        const MeshData m = BuildPrimitive(e.mesh, 16);
        sl::Vec3 lo, hi;
        Bounds(m, lo, hi);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], e.min[axis], 1e-4f);
            EXPECT_NEAR(hi[axis], e.max[axis], 1e-4f);
        }
        // The radius is measured from the origin. A cylinder's rim, 0.5 out and 1 up, needs
        // sqrt(0.25 + 1), about 1.118.
        for (const auto& v : m.vertices) EXPECT_LE(glm::length(v.position), m.boundingRadius + 1e-4f);
    }
}

// Outward faces wind one way and their normals point away from the centre: the renderer culls by this.
TEST(WindowMeshes, TrianglesFaceOutwards) {
    for (PrimitiveMesh kind : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                               PrimitiveMesh::Cylinder, PrimitiveMesh::Plane}) {
        for (int detail : {16, 10, 6, 4}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " detail " << detail);
            const MeshData m = BuildPrimitive(kind, detail);
            ASSERT_GT(m.indices.size(), 0u);
            ASSERT_EQ(m.indices.size() % 3, 0u);
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                const auto& a = m.vertices[m.indices[t]];
                const auto& b = m.vertices[m.indices[t + 1]];
                const auto& c = m.vertices[m.indices[t + 2]];
                const sl::Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                // The cross product's length is twice the triangle's area. Near zero it has no
                // direction, and the dot products below would mean nothing.
                ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
                const sl::Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
                // The plane lies at y = 0, so its centroids are at right angles to its upright
                // faces and the dot product would be 0.
                if (kind != PrimitiveMesh::Plane) {
                    EXPECT_GT(glm::dot(face, centroid), 0) << "triangle " << t / 3;
                }
                EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << t / 3;
            }
            for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
    }
}

TEST(WindowMeshes, LowerDetailHasFewerTriangles) {
    for (PrimitiveMesh kind : {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder}) {
        // Starting from SIZE_MAX lets the first detail pass; after that each count must be
        // strictly smaller than the one before.
        size_t previous = SIZE_MAX;
        for (int detail : {16, 10, 6, 4}) {
            const size_t n = BuildPrimitive(kind, detail).indices.size();
            EXPECT_LT(n, previous) << static_cast<int>(kind) << " detail " << detail;
            previous = n;
        }
    }
}
#endif
