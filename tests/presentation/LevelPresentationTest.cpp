/*
 * Loads the level scenes named in the content directory's build.json, each into a world of its
 * own, runs one frame, and checks that the camera, shake and sound singletons came up with what
 * they need. The paths come from the build list, so a level added there is covered without a
 * change here. One log capture per level spans the load, the frame and the lookups, and an error
 * entry in it fails that level.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "player/PlayerStepHandler.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraController.h"
#include "presentation/CameraShaker.h"

namespace {

std::vector<std::string> LevelScenes() {
    std::ifstream in(std::string(STOMPLINE_CONTENT_DIR) + "/build.json");
    const nlohmann::json build = nlohmann::json::parse(in);
    std::vector<std::string> out;
    // Starts at 1, so the first entry of the build list is left out: scenes [a, b, c] give b and
    // c. A list of one entry gives an empty vector, which the test refuses up front instead of
    // looping over nothing and passing.
    for (size_t i = 1; i < build["scenes"].size(); ++i) out.push_back(build["scenes"][i].get<std::string>());
    return out;
}

// Every level brings what the cameras, shakes and sounds need: the slots the game switches to,
// noise on every slot camera for the shakes, a brain for the shaker, and a clip for every sound.
TEST(LevelPresentation, EveryLevelHasItsCameraSlotsShakeNoiseAndAFullSoundTable) {
    const std::vector<std::string> levels = LevelScenes();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        sl::LogCapture log;
        sl::WorldOptions options;
        options.contentDir = STOMPLINE_CONTENT_DIR;
        sl::World world(options);
        // The level becomes the sole entry of the build list, so index 0 loads it whatever its
        // place in build.json.
        world.scenes().SetBuildList({{"level", level, nullptr}});
        std::string error;
        ASSERT_TRUE(world.scenes().LoadScene(0, &error)) << error;
        world.Tick(1.0 / 60);

        CameraController* cameras = CameraController::InstanceOrNull();
        ASSERT_TRUE(cameras);
        for (VirtualCameraType type :
             {VirtualCameraType::Start, VirtualCameraType::Running, VirtualCameraType::FollowEnemy}) {
            auto it = cameras->camerasDictionary.find(type);
            // A missing key and a null object fail alike, and fatally, because the next line
            // dereferences the entry.
            ASSERT_TRUE(it != cameras->camerasDictionary.end() && it->second) << VirtualCameraTypeName(type);
            auto* v = it->second->GetComponent<sl::VirtualCamera>();
            ASSERT_TRUE(v) << VirtualCameraTypeName(type);
            EXPECT_TRUE(v->noise()) << VirtualCameraTypeName(type);
        }
        CameraShaker* shaker = CameraShaker::InstanceOrNull();
        ASSERT_TRUE(shaker);
        EXPECT_TRUE(shaker->brain);

        AudioManager* audio = AudioManager::InstanceOrNull();
        ASSERT_TRUE(audio);
        // Relies on the Sounds values running from 0 without gaps, since the table is looked up by
        // plain index. The check is not fatal, so one run names every sound that lacks a clip.
        for (int i = 0; i < kSoundsCount; ++i) {
            auto it = audio->soundStorage.find(i);
            EXPECT_TRUE(it != audio->soundStorage.end() && it->second) << SoundName(static_cast<Sounds>(i));
        }
        for (const auto& e : log.entries()) EXPECT_NE(e.level, sl::LogLevel::Error) << e.text;
    }
}

}  // namespace
