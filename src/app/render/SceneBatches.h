#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "app/render/PrimitiveMeshes.h"
#include "platform/object/Math.h"

namespace sl {
class MeshRenderer;
}

namespace stompline::gfx {

// Per-instance data of the instanced mesh pass (matches the vertex attributes).
struct MeshInstance {
    sl::Mat4 model;
    sl::Vec4 color;
    sl::Vec4 emission;  // rgb added light, w: 1 receives shadows
};
static_assert(sizeof(MeshInstance) == 96);

// Round meshes come in levels of detail; far or small ones use fewer segments.
inline constexpr int kDetailLevels = 4;
inline constexpr int kDetailSegments[kDetailLevels] = {16, 10, 6, 4};

// A run of instances drawn with one instanced call.
struct DrawRange {
    sl::PrimitiveMesh mesh;
    int lod;
    uint32_t first;
    uint32_t count;
    bool mirrored;     // negative scale: triangles wind the other way
    bool transparent;  // blended, no depth writes
};

// The six planes of a view volume (normals point inwards), for sphere tests.
struct Frustum {
    std::array<sl::Vec4, 6> planes;
    static Frustum FromMatrix(const sl::Mat4& viewProjection);
    bool IntersectsSphere(const sl::Vec3& centre, float radius) const;
};

// What one frame draws, grouped into instanced runs.
struct SceneBatches {
    std::vector<MeshInstance> instances;  // camera pass: opaque runs first, then transparent far to near
    std::vector<DrawRange> ranges;
    std::vector<MeshInstance> casters;  // shadow pass
    std::vector<DrawRange> casterRanges;
    void Clear();
};

struct CollectParams {
    sl::Mat4 viewProjection{1.0f};
    sl::Vec3 cameraPosition{0, 0, 0};
    // Pixels per world unit at distance 1 (perspective) or at any distance (orthographic), for detail levels.
    float pixelsPerUnit = 500;
    bool orthographic = false;
    // Radius on screen in pixels above which a round mesh uses detail level 0, 1 and 2.
    float detailPixels[kDetailLevels - 1] = {64, 24, 10};
    // Smaller than this radius on screen (pixels), a mesh is not drawn at all.
    float minimumPixels = 0.75f;
    // Opaque instances near to far regardless of mesh (one draw of expanded triangles): fewer hidden pixels shaded.
    bool depthOrderOnly = false;
    const Frustum* shadowVolume = nullptr;  // null: no shadow pass this frame
    std::array<float, kPrimitiveKinds> meshRadius{};
};

// Culls the visible mesh renderers against the camera (and the shadow volume) and groups them by mesh.
void CollectMeshBatches(const std::vector<sl::MeshRenderer*>& renderers, const CollectParams& params,
                        SceneBatches& out);

// A vertex already in world space, for drivers where one large draw beats instancing (software
// rasterizers run the whole vertex pipeline once per instance).
struct BatchVertex {
    sl::Vec3 position;
    sl::Vec3 normal;
    uint8_t color[4];
    sl::Vec4 emission;  // rgb added light, w: 1 receives shadows
};
static_assert(sizeof(BatchVertex) == 44);

struct ExpandedBatches {
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;  // opaque triangles first, then transparent ones far to near
    uint32_t opaqueIndexCount = 0;
    std::vector<sl::Vec3> casterPositions;
    std::vector<uint32_t> casterIndices;
    void Clear();
};

// The meshes of every (mesh, detail level) slot: [mesh * kDetailLevels + lod]; null where a mesh has one level.
using MeshTable = std::array<const MeshData*, kPrimitiveKinds * kDetailLevels>;

// Which triangles the expansion may leave out: those facing away from the eye, and for the shadow pass
// those facing away from the light (a closed shape throws the same shadow with either half).
struct ExpandView {
    sl::Vec3 eye{0, 0, 0};
    sl::Vec3 viewDirection{0, 0, 1};  // used instead of the eye for orthographic views
    bool orthographic = false;
    sl::Vec3 lightDirection{0, -1, 0};
};

// Writes the batches' instances out as world-space triangles, outward faces all winding one way.
// Opaque triangles facing away from the eye are dropped (they would be culled anyway); transparent
// ones are kept, as both their sides show.
void ExpandBatches(const SceneBatches& batches, const MeshTable& meshes, const ExpandView& view, ExpandedBatches& out);

// Orthographic light projection covering the camera's view out to `distance`, with room for casters
// standing up to `casterReach` towards the light. Snapped to shadow-map texels so it does not shimmer.
sl::Mat4 FitDirectionalShadow(const sl::Mat4& cameraView, const sl::Mat4& cameraProjection,
                              const sl::Vec3& lightDirection, float nearDistance, float distance, float casterReach,
                              int mapSize);

}  // namespace stompline::gfx
