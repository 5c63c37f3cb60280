/*
 * Generates the unit meshes from three building blocks: flat quads, profiles revolved around y,
 * and disc caps. Each block appends its own vertices to the same MeshData and offsets its indices
 * by the vertex count it found, so blocks can be combined in any order. Indices are 16-bit, so a
 * whole mesh has to stay within 65536 vertices.
 */
#include "app/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>

namespace stompline::gfx {

namespace {
constexpr float kPi = 3.14159265358979f;

// The corners must run so that (b-a)x(c-a) points along n; nothing here checks it. Each quad has
// its own four vertices, which keeps the edges between faces hard.
void AddQuad(MeshData& m, sl::Vec3 a, sl::Vec3 b, sl::Vec3 c, sl::Vec3 d, sl::Vec3 n) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    for (const sl::Vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

// A ring-by-ring surface of revolution around y: profile points (radius, height, normal radius, normal y).
struct ProfilePoint {
    // A radius of exactly 0 marks a pole, where AddRevolution leaves out the collapsed triangles.
    float r, y, nr, ny;
};

void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    // The last column repeats the position of the first, so 16 segments make 17 columns and the
    // index code needs no wrap-around.
    const int cols = segments + 1;
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(a), cz = std::sin(a);
            m.vertices.push_back({{p.r * cx, p.y, p.r * cz}, glm::normalize(sl::Vec3(p.nr * cx, p.ny, p.nr * cz))});
        }
    }
    for (size_t ring = 0; ring + 1 < profile.size(); ++ring) {
        for (int s = 0; s < segments; ++s) {
            const auto i0 = static_cast<uint16_t>(base + ring * cols + s);
            const auto i1 = static_cast<uint16_t>(i0 + 1);
            const auto j0 = static_cast<uint16_t>(i0 + cols);
            const auto j1 = static_cast<uint16_t>(j0 + 1);
            // Profile runs bottom to top; angle grows from +x towards +z.
            const bool degenerateBottom = profile[ring].r == 0;
            const bool degenerateTop = profile[ring + 1].r == 0;
            // On a ring of radius 0 all columns fall on one point, so the triangle with two
            // corners there has no area and is skipped; the other one closes the pole.
            if (!degenerateBottom) m.indices.insert(m.indices.end(), {i0, j0, i1});
            if (!degenerateTop) m.indices.insert(m.indices.end(), {i1, j0, j1});
        }
    }
}

// The rim gets its own vertices because its normal points along y, unlike that of the wall it
// meets.
void AddCap(MeshData& m, float y, float radius, bool up, int segments) {
    const auto centre = static_cast<uint16_t>(m.vertices.size());
    const sl::Vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<uint16_t>(centre + 1 + s), b = static_cast<uint16_t>(a + 1);
        if (up) {
            // Angles grow from +x towards +z, so the upward face needs b before a for its normal
            // to come out as +y.
            m.indices.insert(m.indices.end(), {centre, b, a});
        } else {
            m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
}

// Returns rings + 1 points, bottom to top for either half, the order AddRevolution needs for
// outward winding.
std::vector<ProfilePoint> Hemisphere(float radius, float centreY, bool top, int rings) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= rings; ++i) {
        // From the equator towards the pole (top) or from the pole to the equator (bottom).
        const float t = static_cast<float>(top ? i : rings - i) / static_cast<float>(rings);
        const float phi = t * kPi / 2;
        const float r = std::cos(phi), y = std::sin(phi) * (top ? 1.0f : -1.0f);
        // The pole radius is written as an exact 0, because the float cosine of a quarter turn is
        // not quite zero and AddRevolution compares with 0.
        out.push_back({i == (top ? rings : 0) ? 0.0f : radius * r, centreY + radius * y, r, y});
    }
    return out;
}
}  // namespace

MeshData BuildPrimitive(sl::PrimitiveMesh kind, int detail) {
    MeshData m;
    const int segments = std::max(4, detail);
    // Detail 16 gives 4 rings per hemisphere, 8 gives 2, and 4 or less gives a single ring. Box
    // and Plane ignore detail.
    const int rings = std::max(segments <= 4 ? 1 : 2, segments / 4);
    switch (kind) {
        case sl::PrimitiveMesh::Box: {
            const float h = 0.5f;
            AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
            AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
            AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
            AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
            AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
            AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
            m.boundingRadius = std::sqrt(3.0f) * h;
            break;
        }
        case sl::PrimitiveMesh::Sphere: {
            auto profile = Hemisphere(0.5f, 0, false, rings);
            auto top = Hemisphere(0.5f, 0, true, rings);
            // Skips the first point of the top half, as the bottom half already ends on the
            // equator. With 4 rings that leaves 9 profile points.
            profile.insert(profile.end(), top.begin() + 1, top.end());
            AddRevolution(m, profile, segments);
            m.boundingRadius = 0.5f;
            break;
        }
        case sl::PrimitiveMesh::Capsule: {
            auto profile = Hemisphere(0.5f, -0.5f, false, rings);
            auto top = Hemisphere(0.5f, 0.5f, true, rings);
            // Here both equators stay, at y -0.5 and 0.5; the band between them is the straight
            // wall.
            profile.insert(profile.end(), top.begin(), top.end());
            AddRevolution(m, profile, segments);
            m.boundingRadius = 1.0f;
            break;
        }
        case sl::PrimitiveMesh::Cylinder: {
            AddRevolution(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
            AddCap(m, 1, 0.5f, true, segments);
            AddCap(m, -1, 0.5f, false, segments);
            // The farthest points are on the rims, 1 up and 0.5 out, about 1.118 from the origin.
            m.boundingRadius = std::sqrt(1.0f + 0.25f);
            break;
        }
        case sl::PrimitiveMesh::Plane: {
            const float h = 0.5f;
            AddQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
            m.boundingRadius = std::sqrt(2.0f) * h;
            break;
        }
    }
    return m;
}

}  // namespace stompline::gfx
