// The window's CPU side of a frame for the level fixture (2370 primitives and a HUD): culling and
// grouping the meshes, writing them out as world-space triangles for software rasterizers, and
// turning the canvas into UI triangles. The goal: all of it well under 2 ms, so the main thread
// leaves the frame budget to the rasterizer. The whole frame with the software rasterizer is
// measured by `stompline --bench` (see docs/window.md).
#ifdef STOMPLINE_HAS_WINDOW
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/render/CanvasDrawer.h"
#include "app/render/SceneBatches.h"
#include "platform/camera/Camera.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"

namespace {

// The source tree's fixtures, found beside its content folder.
const std::string kFixtures = std::string(STOMPLINE_CONTENT_DIR) + "/../tests/fixtures/window";
// Built from kFixtures, so it has to stay below it: namespace-scope strings in one file are
// initialised in the order they are written.
const std::string kLevel = kFixtures + "/level.json";

struct Level {
    sl::World world;
    std::array<stompline::gfx::MeshData, stompline::gfx::kPrimitiveKinds * stompline::gfx::kDetailLevels> meshes;
    stompline::gfx::MeshTable table{};
    stompline::gfx::CollectParams params;
    stompline::gfx::Frustum shadowVolume{};
    stompline::gfx::ExpandView view;

    Level() {
        world.scenes().SetBuildList({{"level", kLevel, nullptr}});
        if (!world.scenes().LoadScene(0)) throw std::runtime_error("cannot load " + kLevel);
        // The same 540 by 960 appears in the projection's aspect ratio and in pixelsPerUnit below;
        // change all of them together.
        world.time().SetScreenSize(540, 960);
        world.Tick(1.0 / 60);
        for (int k = 0; k < stompline::gfx::kPrimitiveKinds; ++k) {
            for (int lod = 0; lod < stompline::gfx::kDetailLevels; ++lod) {
                // Detail levels of one primitive sit side by side: kind 2 at detail 1 lands in
                // slot 2 * kDetailLevels + 1.
                const size_t slot = static_cast<size_t>(k * stompline::gfx::kDetailLevels + lod);
                meshes[slot] = stompline::gfx::BuildPrimitive(static_cast<sl::PrimitiveMesh>(k),
                                                              stompline::gfx::kDetailSegments[lod]);
                table[slot] = &meshes[slot];
                // Indexed by kind alone, so each detail level overwrites the one before and the
                // last level's radius is kept.
                params.meshRadius[static_cast<size_t>(k)] = meshes[slot].boundingRadius;
            }
        }
        sl::Camera* camera = sl::Camera::Main(world);
        const sl::Mat4 view = camera->ViewMatrix(), proj = camera->ProjectionMatrix(540.0f / 960.0f);
        params.viewProjection = proj * view;
        params.cameraPosition = camera->transform().position();
        // For a perspective matrix this is the height in pixels of one unit at distance 1. A 60
        // degree vertical field of view gives 1.732 * 0.5 * 960, about 831, and a tenth of that
        // ten units away.
        params.pixelsPerUnit = proj[1][1] * 0.5f * 960;
        params.depthOrderOnly = true;
        const sl::Vec3 light = glm::normalize(sl::QuatFromEuler({50, -35, 0}) * sl::kForward);
        shadowVolume = stompline::gfx::Frustum::FromMatrix(
            stompline::gfx::FitDirectionalShadow(view, proj, light, camera->nearClipPlane, 25.0f, 40.0f, 768));
        params.shadowVolume = &shadowVolume;
        // The local matrix named view hides the member, hence this->.
        this->view.eye = params.cameraPosition;
        this->view.lightDirection = light;
    }
};

// Built on the first call and then reused. Callers fetch it before their timed loop, which keeps
// loading out of the measurements.
Level& TheLevel() {
    static Level level;
    return level;
}

void BM_CollectMeshBatches(benchmark::State& state) {
    Level& level = TheLevel();
    stompline::gfx::SceneBatches batches;
    for (auto _ : state) {
        stompline::gfx::CollectMeshBatches(level.world.System<sl::Renderables>().meshes.items(), level.params, batches);
        benchmark::DoNotOptimize(batches.instances.data());
    }
    state.counters["drawn"] = static_cast<double>(batches.instances.size());
    state.counters["casters"] = static_cast<double>(batches.casters.size());
}
BENCHMARK(BM_CollectMeshBatches)->Unit(benchmark::kMicrosecond);

void BM_ExpandBatches(benchmark::State& state) {
    Level& level = TheLevel();
    stompline::gfx::SceneBatches batches;
    // Collected once, ahead of the loop, so that only the expansion is timed.
    stompline::gfx::CollectMeshBatches(level.world.System<sl::Renderables>().meshes.items(), level.params, batches);
    stompline::gfx::ExpandedBatches expanded;
    for (auto _ : state) {
        stompline::gfx::ExpandBatches(batches, level.table, level.view, expanded);
        benchmark::DoNotOptimize(expanded.vertices.data());
    }
    // Three indices make a triangle, and the shadow casters' are added in: 300 drawn and 150
    // caster indices count as 150.
    state.counters["triangles"] = static_cast<double>((expanded.indices.size() + expanded.casterIndices.size()) / 3);
}
BENCHMARK(BM_ExpandBatches)->Unit(benchmark::kMicrosecond);

void BM_CanvasDraw(benchmark::State& state) {
    Level& level = TheLevel();
    // Static because the library may call this function several times while it settles the
    // iteration count; the fonts are then read only once.
    static stompline::gfx::FontAtlas atlas;
    std::string error;
    if (!atlas.loaded() && !atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    stompline::gfx::SpriteLibrary sprites(atlas, kFixtures);
    stompline::CanvasDrawer drawer(atlas, sprites);
    drawer.Install(level.world);
    stompline::gfx::UiBatch batch;
    for (auto _ : state) {
        // Emptied on every pass, so the triangles counted after the loop belong to one draw,
        // whatever the number of iterations.
        batch.Clear();
        drawer.Draw(level.world, batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    // The shared world outlives this local drawer, so the drawer is uninstalled before it goes out
    // of scope.
    stompline::CanvasDrawer::Uninstall(level.world);
    state.counters["triangles"] = static_cast<double>(batch.vertices().size() / 3);
}
BENCHMARK(BM_CanvasDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
