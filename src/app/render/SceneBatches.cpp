/*
 * Turns mesh renderers into draw lists for the camera and shadow passes. CollectMeshBatches culls,
 * picks detail levels, sorts and writes instances with the ranges that slice them; ExpandBatches
 * can then turn that result into plain world-space triangles. Ranges hold positions in the
 * instance vectors, so the two must be changed together, and opaque ranges must come before
 * transparent ones. FitDirectionalShadow builds a light matrix of the kind Frustum::FromMatrix
 * accepts. Collecting and expanding reuse scratch vectors kept per thread.
 */
#include "app/render/SceneBatches.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/fx/MeshRenderer.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

namespace stompline::gfx {

// A point is inside when its clip x, y and z lie between -w and w, and each of these limits is a
// sum or difference of matrix rows. With the identity matrix r3 + r0 is (1, 0, 0, 1), meaning x +
// 1 >= 0. Depth follows the same -w to w range.
Frustum Frustum::FromMatrix(const sl::Mat4& m) {
    // Rows of the matrix (glm is column-major).
    const sl::Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const sl::Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const sl::Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const sl::Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (sl::Vec4& p : f.planes) {
        // Unit normals make the plane equation a distance in world units, which IntersectsSphere
        // compares with a radius.
        const float len = glm::length(sl::Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

// Conservative: a sphere outside near a corner may still pass, as it is tested against one plane
// at a time. For plane (1, 0, 0, 1) and centre x = -1.5 the distance is -0.5, so radius 0.4 is
// rejected and 0.6 is kept.
bool Frustum::IntersectsSphere(const sl::Vec3& c, float radius) const {
    for (const sl::Vec4& p : planes) {
        if (glm::dot(sl::Vec3(p), c) + p.w < -radius) return false;
    }
    return true;
}

void SceneBatches::Clear() {
    instances.clear();
    ranges.clear();
    casters.clear();
    casterRanges.clear();
}

namespace {
// Sorting moves these small records instead of full instances. The pointers are borrowed and must
// hold until AppendRuns has copied what they refer to.
struct Candidate {
    const sl::MeshRenderer* renderer;
    const sl::Mat4* model;
    float depth;  // squared distance to the camera
    int kind;
    int lod;
    bool mirrored;
};

MeshInstance MakeInstance(const Candidate& c) {
    const sl::MeshRenderer& r = *c.renderer;
    return {*c.model, sl::Vec4(r.color.r, r.color.g, r.color.b, r.color.a),
            sl::Vec4(r.emission.r, r.emission.g, r.emission.b, r.receiveShadows ? 1.0f : 0.0f)};
}

// Merges only neighbours, so the sort order of the list decides how many draws result. Two boxes
// followed by a sphere give ranges with first 0, count 2 and first 2, count 1. A new range also
// starts when the last one does not end at the current end of dst.
void AppendRuns(const std::vector<Candidate>& list, bool transparent, std::vector<MeshInstance>& dst,
                std::vector<DrawRange>& ranges) {
    for (const Candidate& c : list) {
        const auto mesh = static_cast<sl::PrimitiveMesh>(c.kind);
        if (ranges.empty() || ranges.back().mesh != mesh || ranges.back().lod != c.lod ||
            ranges.back().mirrored != c.mirrored || ranges.back().transparent != transparent ||
            ranges.back().first + ranges.back().count != static_cast<uint32_t>(dst.size())) {
            ranges.push_back({mesh, c.lod, static_cast<uint32_t>(dst.size()), 0, c.mirrored, transparent});
        }
        dst.push_back(MakeInstance(c));
        ++ranges.back().count;
    }
}
}  // namespace

void CollectMeshBatches(const std::vector<sl::MeshRenderer*>& renderers, const CollectParams& params,
                        SceneBatches& out) {
    out.Clear();
    const Frustum view = Frustum::FromMatrix(params.viewProjection);
    // Kept between calls for their capacity; they still hold the last call's pointers, so they are
    // cleared before use.
    static thread_local std::vector<Candidate> opaque, transparent, casters;
    opaque.clear();
    transparent.clear();
    casters.clear();
    for (const sl::MeshRenderer* r : renderers) {
        if (!r->visible || !r->isActiveAndEnabled()) continue;
        const int kind = static_cast<int>(r->mesh);
        // The kind indexes meshRadius below and the mesh table later, so values outside the table
        // are skipped.
        if (kind < 0 || kind >= kPrimitiveKinds) continue;
        const sl::Mat4& m = r->transform().localToWorldMatrix();
        const sl::Vec3 centre(m[3]);
        // The longest matrix column is the largest axis scale when the axes are perpendicular:
        // scale (1, 2, 3) gives 3, and a mesh radius of 0.5 becomes 1.5.
        const float scale =
            std::sqrt(std::max({glm::dot(sl::Vec3(m[0]), sl::Vec3(m[0])), glm::dot(sl::Vec3(m[1]), sl::Vec3(m[1])),
                                glm::dot(sl::Vec3(m[2]), sl::Vec3(m[2]))}));
        const float radius = params.meshRadius[static_cast<size_t>(kind)] * scale;
        if (scale == 0) continue;
        // The determinant is negative for an odd number of negative axes: scale (-1, 1, 1) is
        // mirrored, (-1, -1, 1) is only a rotation.
        const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
        const sl::Vec3 d = centre - params.cameraPosition;
        const float dist2 = glm::dot(d, d);
        int lod = 0;
        const bool round = r->mesh == sl::PrimitiveMesh::Sphere || r->mesh == sl::PrimitiveMesh::Capsule ||
                           r->mesh == sl::PrimitiveMesh::Cylinder;
        // The floor on the squared distance avoids dividing by zero when the camera sits at the
        // centre. Radius 0.5 at distance 10 with 500 pixels per unit gives 25 pixels, which is
        // detail level 1 with the default thresholds.
        const float pixels = params.orthographic ? radius * params.pixelsPerUnit
                                                 : radius * params.pixelsPerUnit / std::sqrt(std::max(dist2, 1e-4f));
        // Specks of less than a pixel cost a rasterizer as much as a real triangle and show nothing.
        const bool speck = pixels < params.minimumPixels;
        if (round) {
            // Starts from the coarsest level and takes the first threshold exceeded, so
            // detailPixels must run from large to small. Other shapes stay at level 0.
            lod = kDetailLevels - 1;
            for (int level = 0; level < kDetailLevels - 1; ++level) {
                if (pixels > params.detailPixels[level]) {
                    lod = level;
                    break;
                }
            }
        }
        Candidate c{r, &m, dist2, kind, lod, mirrored};
        if (!speck && view.IntersectsSphere(centre, radius)) {
            if (r->color.a < 0.999f) {
                transparent.push_back(c);
            } else {
                opaque.push_back(c);
            }
        }
        // Tested apart from the camera view, since an object off screen can still throw a shadow
        // into it. The speck limit does not apply here, and transparent objects cast nothing.
        if (params.shadowVolume && r->castShadows && r->color.a >= 0.999f &&
            params.shadowVolume->IntersectsSphere(centre, radius)) {
            // A shadow shows the outline only: one level coarser than the object itself will do.
            if (round) c.lod = std::min(c.lod + 1, kDetailLevels - 1);
            casters.push_back(c);
        }
    }
    // Opaque: by mesh and winding, near to far inside a run so the depth test rejects hidden pixels early.
    std::sort(opaque.begin(), opaque.end(), [&params](const Candidate& a, const Candidate& b) {
        // Gives up long runs for strict depth order, which suits drawing all expanded triangles at
        // once.
        if (params.depthOrderOnly) return a.depth < b.depth;
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.lod != b.lod) return a.lod < b.lod;
        if (a.mirrored != b.mirrored) return !a.mirrored;
        return a.depth < b.depth;
    });
    // Transparent: far to near across meshes, so blending layers correctly.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
    // Depth is left out, as the casters only need grouping for fewer runs.
    std::sort(casters.begin(), casters.end(), [](const Candidate& a, const Candidate& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.lod < b.lod;
    });
    // Clearing the flag also lets mirrored and plain casters share a run. ExpandBatches works the
    // sign out again from the matrix.
    for (Candidate& c : casters) c.mirrored = false;  // the shadow pass draws both faces
    AppendRuns(opaque, false, out.instances, out.ranges);
    AppendRuns(transparent, true, out.instances, out.ranges);
    AppendRuns(casters, false, out.casters, out.casterRanges);
}

void ExpandedBatches::Clear() {
    vertices.clear();
    indices.clear();
    opaqueIndexCount = 0;
    casterPositions.clear();
    casterIndices.clear();
}

namespace {
// Mesh index 2 at level 1 is slot 2 * 4 + 1 = 9. An empty slot falls back to level 0, which may be
// null too, so callers check the result.
const MeshData* MeshOf(const MeshTable& meshes, const DrawRange& r) {
    const MeshData* m = meshes[static_cast<size_t>(static_cast<int>(r.mesh) * kDetailLevels + r.lod)];
    return m ? m : meshes[static_cast<size_t>(static_cast<int>(r.mesh) * kDetailLevels)];
}

// Clamping first keeps colours above 1 from wrapping around in the byte; 0.5 becomes 128.
uint8_t Unorm8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void ExpandBatches(const SceneBatches& batches, const MeshTable& meshes, const ExpandView& view, ExpandedBatches& out) {
    out.Clear();
    size_t vertexCount = 0, indexCount = 0;
    for (const DrawRange& r : batches.ranges) {
        if (const MeshData* m = MeshOf(meshes, r)) {
            vertexCount += m->vertices.size() * r.count;
            indexCount += m->indices.size() * r.count;
        }
    }
    // Roughly half the triangles of closed shapes face away and are dropped. This is only a
    // starting capacity, and the vectors grow if more are kept.
    out.vertices.reserve(vertexCount / 2 + 64);
    out.indices.reserve(indexCount / 2 + 64);
    static thread_local std::vector<sl::Vec3> positions;
    // Maps a mesh vertex to its place in the output, -1 while not yet written. It is reset for
    // each instance, so vertices are shared within an instance but not between instances.
    static thread_local std::vector<int32_t> remap;
    for (const DrawRange& r : batches.ranges) {
        const MeshData* mesh = MeshOf(meshes, r);
        if (!mesh) continue;
        const size_t indicesBefore = out.indices.size();
        for (uint32_t i = r.first; i < r.first + r.count; ++i) {
            const MeshInstance& inst = batches.instances[i];
            const glm::mat3 linear(inst.model);
            // The inverse transpose keeps normals perpendicular to the surface under uneven scale,
            // and pointing outwards under mirroring.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
            const sl::Vec3 offset(inst.model[3]);
            positions.resize(mesh->vertices.size());
            for (size_t k = 0; k < mesh->vertices.size(); ++k)
                positions[k] = linear * mesh->vertices[k].position + offset;
            remap.assign(mesh->vertices.size(), -1);
            BatchVertex v{};
            for (int k = 0; k < 4; ++k) v.color[k] = Unorm8(inst.color[k]);
            v.emission = inst.emission;
            // Writes a vertex the first time a kept triangle uses it, so vertices used only by
            // dropped triangles never reach the output.
            auto emit = [&](uint16_t k) {
                if (remap[k] < 0) {
                    remap[k] = static_cast<int32_t>(out.vertices.size());
                    v.position = positions[k];
                    const sl::Vec3 n = normalMatrix * mesh->vertices[k].normal;
                    const float len = glm::length(n);
                    v.normal = len > 0 ? n / len : mesh->vertices[k].normal;
                    out.vertices.push_back(v);
                }
                out.indices.push_back(static_cast<uint32_t>(remap[k]));
            };
            const auto& idx = mesh->indices;
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                // A mirrored instance turns its triangles inside out; swapping two corners turns them back.
                const uint16_t a = idx[t], b = idx[t + (r.mirrored ? 2 : 1)], c = idx[t + (r.mirrored ? 1 : 2)];
                // The corners are already swapped for mirrored instances, so n points outwards.
                // Any corner serves for the eye vector, because the sign is the same across the
                // triangle's plane. Edge-on triangles are dropped too.
                if (!r.transparent) {
                    const sl::Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
                    const sl::Vec3 toEye = view.orthographic ? -view.viewDirection : view.eye - positions[a];
                    if (glm::dot(n, toEye) <= 0) continue;
                }
                emit(a);
                emit(b);
                emit(c);
            }
        }
        // This count marks a prefix of the index list, which holds only because CollectMeshBatches
        // appends opaque ranges first.
        if (!r.transparent) out.opaqueIndexCount += static_cast<uint32_t>(out.indices.size() - indicesBefore);
    }
    for (const DrawRange& r : batches.casterRanges) {
        const MeshData* mesh = MeshOf(meshes, r);
        if (!mesh) continue;
        for (uint32_t i = r.first; i < r.first + r.count; ++i) {
            const MeshInstance& inst = batches.casters[i];
            const glm::mat3 linear(inst.model);
            const sl::Vec3 offset(inst.model[3]);
            // The range's mirrored flag was cleared for casters, so the sign comes from the
            // matrix. It corrects the normal only; the written corners keep the mesh order, and
            // winding differs between mirrored and plain casters.
            const bool flip = glm::determinant(linear) < 0;
            positions.resize(mesh->vertices.size());
            for (size_t k = 0; k < mesh->vertices.size(); ++k)
                positions[k] = linear * mesh->vertices[k].position + offset;
            remap.assign(mesh->vertices.size(), -1);
            const auto& idx = mesh->indices;
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                const uint16_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
                // Triangles facing the light are kept: with light (0, -1, 0) a top face has a
                // negative dot product and stays, while a bottom face goes.
                const sl::Vec3 n =
                    glm::cross(positions[b] - positions[a], positions[c] - positions[a]) * (flip ? -1.0f : 1.0f);
                // Planes are open shapes: keep both their sides.
                if (r.mesh != sl::PrimitiveMesh::Plane && glm::dot(n, view.lightDirection) >= 0) continue;
                for (uint16_t k : {a, b, c}) {
                    if (remap[k] < 0) {
                        remap[k] = static_cast<int32_t>(out.casterPositions.size());
                        out.casterPositions.push_back(positions[k]);
                    }
                    out.casterIndices.push_back(static_cast<uint32_t>(remap[k]));
                }
            }
        }
    }
}

// Unprojects the corners of the camera's view slice, boxes them in light space and returns the
// matrix from world to light clip space. lightDirection must not be zero, as it is normalized, and
// mapSize must be positive.
sl::Mat4 FitDirectionalShadow(const sl::Mat4& cameraView, const sl::Mat4& cameraProjection,
                              const sl::Vec3& lightDirection, float nearDistance, float distance, float casterReach,
                              int mapSize) {
    const sl::Mat4 inv = glm::inverse(cameraProjection * cameraView);
    // The camera looks down -z, so a point at distance d has z = -d. Going through the projection
    // serves perspective and orthographic cameras alike.
    auto ndcDepth = [&](float d) {
        const sl::Vec4 clip = cameraProjection * sl::Vec4(0, 0, -d, 1);
        return clip.w != 0 ? clip.z / clip.w : clip.z;
    };
    const float zn = std::clamp(ndcDepth(nearDistance), -1.0f, 1.0f);
    // Clamping ends the slice at the camera's own far plane when distance reaches beyond it.
    const float zf = std::clamp(ndcDepth(distance), -1.0f, 1.0f);
    const sl::Vec3 dir = glm::normalize(lightDirection);
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // uses z instead.
    const sl::Vec3 up = std::abs(dir.y) > 0.99f ? sl::Vec3(0, 0, 1) : sl::Vec3(0, 1, 0);
    // A fixed orientation looking along the light; only the box around the view slice moves.
    const sl::Mat4 lightView = glm::lookAt(sl::Vec3(0), dir, up);
    sl::Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (float z : {zn, zf}) {
        for (float y : {-1.0f, 1.0f}) {
            for (float x : {-1.0f, 1.0f}) {
                const sl::Vec4 p = inv * sl::Vec4(x, y, z, 1);
                const sl::Vec3 l(lightView * sl::Vec4(sl::Vec3(p) / p.w, 1));
                lo = glm::min(lo, l);
                hi = glm::max(hi, l);
            }
        }
    }
    // Whole-metre extents, so the texel size stays put while the camera only moves; it changes in
    // steps when the camera turns.
    const float w = std::max(1.0f, std::ceil(hi.x - lo.x));
    const float h = std::max(1.0f, std::ceil(hi.y - lo.y));
    const float texelX = w / static_cast<float>(mapSize), texelY = h / static_cast<float>(mapSize);
    // Moving the centre in whole texels keeps shadow edges from crawling. With w = 32 and a 1024
    // map a texel is 0.03125, and a centre of 10.02 snaps to 321 texels, 10.03125.
    const float cx = std::round((lo.x + hi.x) * 0.5f / texelX) * texelX;
    const float cy = std::round((lo.y + hi.y) * 0.5f / texelY) * texelY;
    // The view looks down -z: nearer the light is larger z.
    const float nearPlane = -hi.z - casterReach;
    // With z from -60 to -5 and a reach of 20, the planes are -15 and 60. A negative near plane is
    // valid in an orthographic projection and takes in casters behind the light view's origin.
    const float farPlane = -lo.z;
    const sl::Mat4 proj = glm::ortho(cx - w * 0.5f, cx + w * 0.5f, cy - h * 0.5f, cy + h * 0.5f, nearPlane, farPlane);
    return proj * lightView;
}

}  // namespace stompline::gfx
