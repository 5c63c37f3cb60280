/*
 * Follows scene objects on their way to draw data. CollectMeshBatches drops what cannot be seen
 * and sorts the rest into instances, with ranges that describe runs of them; ExpandBatches turns
 * those runs into triangles for a given eye and light; FitDirectionalShadow makes the matrix of
 * the light's volume. The fixture keeps one world, one camera and one set of collect parameters
 * for its helpers. Those parameters are a snapshot of the camera, so Aim has to run again after
 * the camera moves and before the next Collect.
 */
#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/render/SceneBatches.h"
#include "platform/camera/Camera.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

using namespace stompline::gfx;
using sl::PrimitiveMesh;

namespace {

// A world with a camera at the origin looking along +z and meshes placed by the test.
class WindowBatches : public testing::Test {
protected:
    void SetUp() override {
        // The single scene's build function does nothing, so the scene holds only the camera and
        // what a test adds.
        world_.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene_ = world_.scenes().LoadScene(0);
        ASSERT_NE(scene_, nullptr);
        world_.time().SetScreenSize(500, 500);
        camera_ = &scene_->CreateGameObject("camera").AddComponent<sl::Camera>();
        for (int k = 0; k < kPrimitiveKinds; ++k) {
            meshes_[static_cast<size_t>(k)] = BuildPrimitive(static_cast<PrimitiveMesh>(k), 16);
            params_.meshRadius[static_cast<size_t>(k)] = meshes_[static_cast<size_t>(k)].boundingRadius;
            // Only the finest mesh of each kind is built. It goes into the first of that kind's
            // kDetailLevels slots, and the slots of the coarser levels stay null.
            table_[static_cast<size_t>(k * kDetailLevels)] = &meshes_[static_cast<size_t>(k)];
        }
        Aim();
    }

    // Copies the camera's present state into params_. Collect reads only this copy, so a camera
    // moved without a new Aim would still be culled and sorted from its old place.
    void Aim() {
        const sl::Mat4 proj = camera_->ProjectionMatrix(1.0f);
        params_.viewProjection = proj * camera_->ViewMatrix();
        params_.cameraPosition = camera_->transform().position();
        // For a perspective matrix, proj[1][1] is the cotangent of half the vertical field of
        // view. Times half the 500 pixel height it gives the pixels one unit covers at distance 1;
        // at distance d, divide by d. The 500 must match the screen size set in SetUp, as the
        // aspect of 1 must.
        params_.pixelsPerUnit = proj[1][1] * 0.5f * 500;
    }

    // Returns the renderer, so a test can change its flags after the object is placed. An alpha
    // below 1 in the colour is what makes an object transparent in these tests.
    sl::MeshRenderer& Add(const char* name, PrimitiveMesh mesh, sl::Vec3 pos, sl::Color color = sl::Color::White(),
                          sl::Vec3 scale = sl::Vec3(1)) {
        sl::GameObject& o = scene_->CreateGameObject(name);
        o.transform().SetLocalPosition(pos);
        o.transform().SetLocalScale(scale);
        auto& r = o.AddComponent<sl::MeshRenderer>();
        r.mesh = mesh;
        r.color = color;
        return r;
    }

    // Fills a new SceneBatches on each call, so a test can add objects or change params_ and
    // collect again without leftovers from the call before.
    SceneBatches Collect() {
        SceneBatches out;
        CollectMeshBatches(world_.System<sl::Renderables>().meshes.items(), params_, out);
        return out;
    }

    sl::World world_;
    sl::Scene* scene_ = nullptr;
    sl::Camera* camera_ = nullptr;
    CollectParams params_;
    std::array<MeshData, kPrimitiveKinds> meshes_;
    MeshTable table_{};
};

size_t Total(const std::vector<DrawRange>& ranges) {
    size_t n = 0;
    for (const auto& r : ranges) n += r.count;
    return n;
}

}  // namespace

TEST_F(WindowBatches, OnlyVisibleRenderersInFrontOfTheCameraAreDrawn) {
    Add("front", PrimitiveMesh::Box, {0, 0, 10});
    Add("behind", PrimitiveMesh::Box, {0, 0, -10});
    Add("far left", PrimitiveMesh::Sphere, {-50, 0, 10});
    // Three separate switches are tried here: the renderer's own flag, the component's enabled
    // state and the object's active state. Each must be enough to keep the box out, though all
    // three stand in view.
    Add("hidden", PrimitiveMesh::Box, {0, 0, 12}).visible = false;
    Add("switched off", PrimitiveMesh::Box, {0, 0, 14}).SetEnabled(false);
    Add("inactive", PrimitiveMesh::Box, {0, 0, 16}).gameObject().SetActive(false);
    // A scale of zero on all axes leaves no surface to draw, so no instance may come of it even
    // though its position is in view.
    Add("flat", PrimitiveMesh::Box, {0, 0, 18}, sl::Color::White(), {0, 0, 0});
    const SceneBatches b = Collect();
    ASSERT_EQ(b.instances.size(), 1u);
    // model[3] is the matrix column that holds the position, so z tells which object survived.
    EXPECT_FLOAT_EQ(b.instances[0].model[3].z, 10.0f);
    // An object partly inside the view is kept.
    Add("edge", PrimitiveMesh::Box, {0, 0, 0.1f}, sl::Color::White(), {3, 3, 3});
    // The box is 3 units wide around z = 0.1 and reaches from -1.4 to 1.6, so part of it lies
    // behind the camera. A cull by its centre alone could lose it.
    EXPECT_EQ(Collect().instances.size(), 2u);
}

TEST_F(WindowBatches, RunsGroupMeshesAndPutTransparentLastFarToNear) {
    // Kinds, distances and transparency are mixed in the order of adding, so the expected order
    // can only come from sorting.
    Add("box near", PrimitiveMesh::Box, {0, 0, 5});
    Add("sphere", PrimitiveMesh::Sphere, {1, 0, 6});
    Add("box far", PrimitiveMesh::Box, {0, 0, 20});
    Add("glass near", PrimitiveMesh::Box, {0, 0, 8}, sl::Color(1, 1, 1, 0.5f));
    Add("glass far", PrimitiveMesh::Sphere, {0, 0, 30}, sl::Color(1, 1, 1, 0.5f));
    const SceneBatches b = Collect();
    ASSERT_EQ(b.instances.size(), 5u);
    ASSERT_GE(b.ranges.size(), 3u);
    // Latches at the first transparent run. An opaque run after that compares false with true and
    // fails.
    bool seenTransparent = false;
    for (const DrawRange& r : b.ranges) {
        if (r.transparent) seenTransparent = true;
        EXPECT_EQ(r.transparent, seenTransparent) << "opaque run after a transparent one";
    }
    // Opaque boxes in one run, near first.
    EXPECT_EQ(b.ranges[0].mesh, PrimitiveMesh::Box);
    // The boxes at z = 5 and z = 20 share a run although the sphere at z = 6 lies between them in
    // depth: grouping by mesh comes before distance.
    EXPECT_EQ(b.ranges[0].count, 2u);
    EXPECT_LT(b.instances[0].model[3].z, b.instances[1].model[3].z);
    // The transparent ones far to near.
    EXPECT_FLOAT_EQ(b.instances[3].model[3].z, 30.0f);
    // The three opaque instances take places 0 to 2, which leaves 3 and 4 for the glass. Far to
    // near is the order blending needs, and here it wins over grouping by mesh.
    EXPECT_FLOAT_EQ(b.instances[4].model[3].z, 8.0f);
    EXPECT_FLOAT_EQ(b.instances[4].color.a, 0.5f);
}

TEST_F(WindowBatches, ColourEmissionAndShadowFlagsTravelPerInstance) {
    auto& r = Add("lit", PrimitiveMesh::Capsule, {0, 0, 6}, sl::Color(0.2f, 0.4f, 0.6f, 1));
    r.emission = sl::Color(1, 0.5f, 0, 1);
    r.receiveShadows = false;
    const SceneBatches b = Collect();
    ASSERT_EQ(b.instances.size(), 1u);
    EXPECT_EQ(b.instances[0].color, sl::Vec4(0.2f, 0.4f, 0.6f, 1));
    // The fourth component does not carry the emission's alpha, which was 1. It holds the shadow
    // flag, 0 here because receiveShadows is off.
    EXPECT_EQ(b.instances[0].emission, sl::Vec4(1, 0.5f, 0, 0));
}

TEST_F(WindowBatches, NegativeScaleIsDrawnAsMirrored) {
    // A negative scale on one axis reverses the winding of every triangle. The mirrored box
    // therefore cannot share a run with the plain one, although the mesh is the same, and its run
    // comes second although it was added first.
    Add("mirror", PrimitiveMesh::Box, {0, 0, 6}, sl::Color::White(), {-1, 1, 1});
    Add("plain", PrimitiveMesh::Box, {1, 0, 6});
    const SceneBatches b = Collect();
    ASSERT_EQ(b.ranges.size(), 2u);
    EXPECT_FALSE(b.ranges[0].mirrored);
    EXPECT_TRUE(b.ranges[1].mirrored);
}

TEST_F(WindowBatches, FarRoundMeshesUseCoarserDetailAndSpecksAreLeftOut) {
    Add("near", PrimitiveMesh::Sphere, {0, 0, 2});
    Add("middle", PrimitiveMesh::Sphere, {0, 0, 15});
    Add("far", PrimitiveMesh::Sphere, {0, 0, 120});
    Add("far box", PrimitiveMesh::Box, {0, 2, 120});
    Add("speck", PrimitiveMesh::Sphere, {0, -2, 400});  // about half a pixel across
    const SceneBatches b = Collect();
    // Keyed by the instance's z, which identifies each sphere. Whole numbers this small are exact
    // as floats, so looking them up by value works.
    std::map<float, int> lodByDistance;
    for (const DrawRange& r : b.ranges) {
        for (uint32_t i = r.first; i < r.first + r.count; ++i) {
            if (r.mesh == PrimitiveMesh::Sphere) lodByDistance[b.instances[i].model[3].z] = r.lod;
            if (r.mesh == PrimitiveMesh::Box) {
                // The box at 120 is as far away as the coarsest sphere and still uses level 0.
                EXPECT_EQ(r.lod, 0);
            }
        }
    }
    ASSERT_EQ(lodByDistance.size(), 3u);
    EXPECT_EQ(lodByDistance[2], 0);
    EXPECT_GT(lodByDistance[15], 0);
    EXPECT_EQ(lodByDistance[120], kDetailLevels - 1);
    EXPECT_EQ(lodByDistance.count(400), 0u);
    // Three spheres and the far box; the speck has no instance at all.
    EXPECT_EQ(b.instances.size(), 4u);
}

TEST_F(WindowBatches, ShadowCastersComeFromTheShadowVolumeOnly) {
    Add("caster", PrimitiveMesh::Box, {0, 0, 10});
    Add("no caster", PrimitiveMesh::Box, {1, 0, 10}).castShadows = false;
    Add("glass", PrimitiveMesh::Box, {2, 0, 10}, sl::Color(1, 1, 1, 0.3f));
    Add("out of the volume", PrimitiveMesh::Box, {100, 0, 10});
    // Behind the camera, but inside the light's volume: it still throws a shadow into view.
    Add("behind", PrimitiveMesh::Box, {0, 0, -3});
    // No view matrix is involved, so the volume lies along the world axes: x and y from -10 to 10,
    // z from -50 to 50.
    const Frustum volume = Frustum::FromMatrix(glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -50.0f, 50.0f));
    // The parameters hold only a pointer, so the volume has to outlive the Collect calls that use
    // it. With null, no casters are gathered.
    params_.shadowVolume = &volume;
    const SceneBatches b = Collect();
    // Only "caster" and "behind" remain. The others drop out for their flag, for their
    // transparency and for standing at x = 100.
    EXPECT_EQ(Total(b.casterRanges), 2u);
    EXPECT_EQ(b.casters.size(), 2u);
    params_.shadowVolume = nullptr;
    EXPECT_TRUE(Collect().casters.empty());
}

TEST_F(WindowBatches, ExpansionDropsFacesTurnedAwayFromTheEye) {
    Add("box", PrimitiveMesh::Box, {0, 0, 10});
    const SceneBatches b = Collect();
    ExpandView view;
    view.eye = params_.cameraPosition;
    ExpandedBatches e;
    ExpandBatches(b, table_, view, e);
    // Seen straight on only the near face shows: two triangles.
    EXPECT_EQ(e.opaqueIndexCount, 6u);
    EXPECT_EQ(e.indices.size(), 6u);
    // Only the corners of the kept face are written. The box's centre is at z = 10, so its near
    // face is at 9.5 with a normal towards the camera, along -z.
    EXPECT_EQ(e.vertices.size(), 4u);
    for (const BatchVertex& v : e.vertices) {
        EXPECT_NEAR(v.position.z, 9.5f, 1e-4f);
        EXPECT_NEAR(v.normal.z, -1.0f, 1e-4f);
    }
}

// Every kept triangle of an opaque mesh, mirrored or not, faces the eye with its winding.
TEST_F(WindowBatches, ExpandedTrianglesWindTowardsTheEyeEvenMirrored) {
    Add("plain", PrimitiveMesh::Sphere, {-2, 1, 8});
    Add("mirrored", PrimitiveMesh::Cylinder, {2, -1, 8}, sl::Color::White(), {-1, 1, 1});
    Add("glass", PrimitiveMesh::Box, {0, 0, 12}, sl::Color(1, 1, 1, 0.5f));
    camera_->transform().SetLocalPosition({0.5f, 2, 0});
    // The camera has just moved, and both the culling and view.eye below read the copy in params_.
    Aim();
    const SceneBatches b = Collect();
    ExpandView view;
    view.eye = params_.cameraPosition;
    ExpandedBatches e;
    ExpandBatches(b, table_, view, e);
    ASSERT_GT(e.opaqueIndexCount, 0u);
    // Opaque indices come first in the list, so this range leaves out the glass, whose far sides
    // would fail the test.
    for (uint32_t t = 0; t < e.opaqueIndexCount; t += 3) {
        const sl::Vec3 a = e.vertices[e.indices[t]].position, bb = e.vertices[e.indices[t + 1]].position,
                       c = e.vertices[e.indices[t + 2]].position;
        const sl::Vec3 n = glm::cross(bb - a, c - a);
        // The cross product points to the side from which the corners run counter-clockwise. A
        // positive dot product puts the eye on that side.
        EXPECT_GT(glm::dot(n, view.eye - a), 0) << "triangle " << t / 3;
        // The vertex normals agree with the winding (the mirror did not turn them inside out).
        EXPECT_GT(glm::dot(n, e.vertices[e.indices[t]].normal), 0) << "triangle " << t / 3;
    }
    // The transparent box keeps both sides: all of its 12 triangles.
    EXPECT_EQ(e.indices.size() - e.opaqueIndexCount, 36u);
}

TEST_F(WindowBatches, ExpandedCastersKeepTheHalfFacingTheLight) {
    Add("box", PrimitiveMesh::Box, {0, 0, 10});
    Add("floor", PrimitiveMesh::Plane, {0, -1, 10});
    const Frustum volume = Frustum::FromMatrix(glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, -50.0f, 50.0f));
    params_.shadowVolume = &volume;
    const SceneBatches b = Collect();
    ExpandView view;
    view.eye = params_.cameraPosition;
    view.lightDirection = {0, -1, 0};  // straight down
    ExpandedBatches e;
    // The box's sides run parallel to the light and add nothing, which leaves 4 triangles of 3
    // indices.
    ExpandBatches(b, table_, view, e);
    // The box's top (2 triangles) and the open plane (2).
    EXPECT_EQ(e.casterIndices.size(), 12u);
    for (uint32_t k : e.casterIndices) EXPECT_GE(e.casterPositions[k].y, -1.0f - 1e-4f);
}

// Points of the camera's view up to the shadow distance land inside the light's volume, and so do
// casters standing between them and the light.
TEST(WindowShadowFit, CoversTheViewSliceAndCastersTowardsTheLight) {
    const sl::Mat4 view = glm::lookAt(sl::Vec3(0, 8, -10), sl::Vec3(0, 0, 10), sl::Vec3(0, 1, 0));
    const sl::Mat4 proj = glm::perspective(glm::radians(55.0f), 0.5625f, 0.3f, 300.0f);
    const sl::Vec3 light = glm::normalize(sl::Vec3(-0.3f, -0.77f, 0.56f));
    const sl::Mat4 m = FitDirectionalShadow(view, proj, light, 0.3f, 35.0f, 40.0f, 768);
    const sl::Mat4 inv = glm::inverse(proj * view);
    auto inside = [&](sl::Vec3 p) {
        // There is no division by w, which suits a parallel projection, where w stays 1. The limit
        // of 1.0001 leaves room for rounding at the edges.
        const sl::Vec4 c = m * sl::Vec4(p, 1);
        return std::abs(c.x) <= 1.0001f && std::abs(c.y) <= 1.0001f && std::abs(c.z) <= 1.0001f;
    };
    for (float x : {-1.0f, 0.0f, 1.0f}) {
        for (float y : {-1.0f, 0.0f, 1.0f}) {
            for (float d : {0.5f, 10.0f, 34.0f}) {
                // Finds the depth value that belongs to a distance of d by projecting a point
                // straight ahead. With x and y at -1, 0 or 1, the inverse then gives the world
                // point at that depth in the middle or on the border of the view. The farthest
                // distance, 34, is just short of the shadow distance of 35.
                const sl::Vec4 clip = proj * sl::Vec4(0, 0, -d, 1);
                sl::Vec4 p = inv * sl::Vec4(x, y, clip.z / clip.w, 1);
                const sl::Vec3 point = sl::Vec3(p) / p.w;
                EXPECT_TRUE(inside(point)) << x << " " << y << " " << d;
                // The light vector points the way the light travels, so subtracting it moves 30
                // units towards the light.
                EXPECT_TRUE(inside(point - light * 30.0f)) << "caster above " << x << " " << y << " " << d;
            }
        }
    }
    // Beyond the shadow distance the map does not reach.
    const sl::Vec4 clip = proj * sl::Vec4(0, 0, -200, 1);
    sl::Vec4 p = inv * sl::Vec4(0, 0, clip.z / clip.w, 1);
    EXPECT_FALSE(inside(sl::Vec3(p) / p.w));
}

// Moving the camera sideways moves the map by whole texels, so still shadows do not crawl.
TEST(WindowShadowFit, MovesInWholeTexels) {
    const sl::Mat4 proj = glm::perspective(glm::radians(55.0f), 0.5625f, 0.3f, 300.0f);
    const sl::Vec3 light = glm::normalize(sl::Vec3(-0.3f, -0.77f, 0.56f));
    const int size = 768;
    // A fixed point in the world: whatever it moves by on the map is the movement of the map
    // itself.
    const sl::Vec3 probe(3, 0, 12);
    auto texel = [&](float cameraX) {
        const sl::Mat4 view = glm::lookAt(sl::Vec3(cameraX, 8, -10), sl::Vec3(cameraX, 0, 10), sl::Vec3(0, 1, 0));
        const sl::Vec4 c = FitDirectionalShadow(view, proj, light, 0.3f, 35.0f, 40.0f, size) * sl::Vec4(probe, 1);
        // The map runs from -1 to 1 across 768 texels, so half the size turns the coordinate into
        // texels.
        return sl::Vec2(c) * (size * 0.5f);
    };
    const sl::Vec2 a = texel(0), b = texel(0.37f);
    const sl::Vec2 shift = b - a;
    // The camera moved by 0.37, which need not be a whole number of texels. The shift must still
    // be within 0.01 of one on both axes.
    EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2f);
    EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2f);
}
#endif
