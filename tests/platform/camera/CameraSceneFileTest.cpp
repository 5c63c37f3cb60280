/*
 * Loads camera scenes from JSON text and checks that component fields arrive, and that a bad value
 * stops the load with a useful message. A helper passes the text through a temporary file to the
 * world's scene loader. The first test then ticks the world once and compares the real camera with
 * the place its virtual camera asks for.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

// Returns null and fills error when the scene is refused. The scene belongs to the world, so the
// pointer must not outlive it.
sl::Scene* LoadText(sl::World& world, const std::string& text, std::string& error) {
    const auto path = std::filesystem::temp_directory_path() / ("sl_cam_scene_" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << text;
    world.scenes().SetBuildList({{"s", path.string(), nullptr}});
    sl::Scene* s = world.scenes().LoadScene(0, &error);
    // Runs whether or not the load succeeded, so a refused scene leaves no file either.
    std::filesystem::remove(path);
    return s;
}

TEST(CameraSceneFile, VirtualCamerasAndNoiseReadTheirFields) {
    sl::World world;
    std::string error;
    sl::Scene* scene = LoadText(world, R"({"objects": [
        {"id": "runner", "name": "Runner", "position": [0, 0, 10]},
        {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
        {"name": "Running", "components": [
            {"type": "VirtualCamera", "priority": 12, "follow": "runner", "followOffset": [0, 4, -8],
             "offsetSpace": "Target", "lookAt": "runner", "lens": {"fieldOfView": 50},
             "blend": {"style": "EaseOut", "time": 0.7}},
            {"type": "CameraNoise", "amplitudeGain": 0, "frequencyGain": 2,
             "profile": {"positionAmplitude": [0.1, 0.2, 0.3], "rotationAmplitude": 1, "frequency": 5}, "seed": 42}]}
    ]})",
                                error);
    ASSERT_TRUE(scene) << error;
    auto* v = scene->Find("Running")->GetComponent<sl::VirtualCamera>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->priority, 12);
    // The JSON refers to the object by its id, "runner", while Find uses its name, "Runner".
    EXPECT_EQ(v->follow.Get(), &scene->Find("Runner")->transform());
    EXPECT_EQ(v->offsetSpace, sl::FollowOffsetSpace::Target);
    EXPECT_EQ(v->blend.style, sl::CameraBlendStyle::EaseOut);
    EXPECT_FLOAT_EQ(v->blend.time, 0.7f);
    auto* n = v->noise();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->seed, 42);
    // A single number in the JSON fills all three components of the vector.
    EXPECT_EQ(n->profile.rotationAmplitude, sl::Vec3(1));
    world.Tick(1.0 / 60);
    const sl::Camera* cam = scene->Find("Main Camera")->GetComponent<sl::Camera>();
    // The runner at (0, 0, 10) plus the offset (0, 4, -8) gives (0, 4, 2). It has no rotation, so
    // Target space does not turn the offset, and an amplitude gain of 0 keeps the shake out of the
    // result.
    EXPECT_NEAR(glm::distance(cam->transform().position(), sl::Vec3(0, 4, 2)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
}

TEST(CameraSceneFile, AnUnknownBlendStyleIsRefusedWithTheField) {
    sl::World world;
    sl::LogCapture log;
    std::string error;
    EXPECT_FALSE(LoadText(world, R"({"objects": [{"name": "V", "components": [
        {"type": "VirtualCamera", "blend": {"style": "Wobble"}}]}]})",
                          error));
    // The message must give both the nested field path and the rejected value, so that the scene's
    // writer can find the entry.
    EXPECT_NE(error.find("blend.style"), std::string::npos) << error;
    EXPECT_NE(error.find("Wobble"), std::string::npos) << error;
}

}  // namespace
