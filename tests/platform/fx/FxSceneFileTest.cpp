/*
 * Writes a small scene file, loads it through the build list and checks that fields of a particle
 * system and a trail arrive from the JSON. One tick then shows that the loaded particle system
 * really plays.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

TEST(FxSceneFile, ParticleSystemsAndTrailsReadTheirFields) {
    // The process id keeps test processes that run at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() / ("sl_fx_scene_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary that closes at the end of this statement, so the text is fully
    // written before the scene is loaded.
    std::ofstream(path) << R"({"objects": [
        {"name": "Dust", "components": [{"type": "ParticleSystem", "looping": false, "duration": 0.5, "playOnAwake": true,
            "rateOverTime": 0, "bursts": [{"time": 0, "count": 6}], "startLifetime": 0.4, "startColor": [1, 0.8, 0.6, 1],
            "simulationSpace": "World", "colorOverLifetime": true, "endColor": [1, 1, 1, 0], "maxParticles": 50}]},
        {"name": "Ball", "components": [{"type": "TrailRenderer", "time": 0.3, "startWidth": 0.4, "emitting": false}]}
    ]})";
    sl::World world;
    world.scenes().SetBuildList({{"s", path.string(), nullptr}});
    std::string error;
    sl::Scene* scene = world.scenes().LoadScene(0, &error);
    // Removed before the ASSERT, which would leave the function on a failed load and keep the file
    // behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(scene) << error;
    auto* p = scene->Find("Dust")->GetComponent<sl::ParticleSystem>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->simulationSpace, sl::SimulationSpace::World);
    EXPECT_EQ(p->maxParticles, 50);
    world.Tick(1.0 / 60);
    // With the rate at 0 all six come from the burst at time 0, well below the cap of 50.
    EXPECT_EQ(p->particleCount(), 6);
    auto* t = scene->Find("Ball")->GetComponent<sl::TrailRenderer>();
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->emitting);
    EXPECT_FLOAT_EQ(t->startWidth, 0.4f);
}

}  // namespace
