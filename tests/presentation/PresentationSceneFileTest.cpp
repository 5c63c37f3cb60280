/*
 * Feeds scene text through the real scene loader and checks both outcomes: a rig built from
 * content prefabs that has to work as a whole, and bad texts that must be refused with a message
 * naming the field. The texts pass through a temporary file, because the build list is given a
 * path. In the rig test the order counts: the camera is switched before the shake, and the shake
 * is then read from the noise of the camera that went live.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioSystem.h"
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
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"

namespace {

sl::WorldOptions ContentOptions() {
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    return o;
}

// Returns null and fills error when the text is refused. The process id in the file name keeps
// test processes that run side by side apart. Calls within one process share the name, which works
// because the file is removed before each return.
sl::Scene* LoadText(sl::World& world, const std::string& text, std::string& error) {
    const auto path =
        std::filesystem::temp_directory_path() / ("sl_pres_scene_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary that dies at the end of this statement, which flushes and closes
    // the file before the loader opens it. A named stream could still hold the text in its buffer.
    std::ofstream(path) << text;
    world.scenes().SetBuildList({{"s", path.string(), nullptr}});
    sl::Scene* s = world.scenes().LoadScene(0, &error);
    std::filesystem::remove(path);
    return s;
}

// A level's presentation rig from the content prefabs, the way the level scenes place it.
constexpr const char* kRig = R"({"objects": [
    {"prefab": "prefabs/presentation/MainCamera.json"},
    {"id": "audio", "prefab": "prefabs/presentation/AudioManager.json"},
    {"id": "shakes", "prefab": "prefabs/presentation/ShakePresets.json"},
    {"id": "startCam", "name": "StartCam", "components": [
        {"type": "VirtualCamera", "blend": {"style": "Cut"}}, {"type": "CameraNoise", "amplitudeGain": 0}]},
    {"id": "runCam", "name": "RunningCam", "active": false, "components": [
        {"type": "VirtualCamera"}, {"type": "CameraNoise", "amplitudeGain": 0}]},
    {"id": "follow", "name": "CameraFollow"},
    {"name": "Cameras", "components": [
        {"type": "CameraController", "currentCamera": "startCam", "cameraFollow": "follow",
         "cameraSettings": [{"Type": "Start", "Camera": "startCam"}, {"Type": 1, "Camera": "runCam"}]}]},
    {"name": "Model", "components": [{"type": "PlayerStepHandler", "cameraShakePreset": "shakes/step"}]}
]})";

TEST(PresentationSceneFile, TheContentRigPlaysEverySoundAndSwitchesAndShakesCameras) {
    sl::LogCapture log;
    sl::World world(ContentOptions());
    std::string error;
    sl::Scene* scene = LoadText(world, kRig, error);
    ASSERT_TRUE(scene) << error;
    world.Tick(1.0 / 60);

    AudioManager* audio = AudioManager::Instance();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->soundStorage.size(), static_cast<size_t>(kSoundsCount));
    // The flag alternates so that both of its values are tried. Either way the played list must
    // gain one entry per call, in call order, which the index comparison below depends on.
    for (int i = 0; i < kSoundsCount; ++i) audio->PlaySound(static_cast<Sounds>(i), i % 2 == 0);
    const auto& played = world.System<sl::AudioSystem>().played();
    ASSERT_EQ(played.size(), static_cast<size_t>(kSoundsCount));
    for (int i = 0; i < kSoundsCount; ++i) EXPECT_EQ(played[i].clip, SoundClipName(static_cast<Sounds>(i)));

    CameraController* cameras = CameraController::Instance();
    ASSERT_TRUE(cameras);
    // RunningCam is inactive in the rig, yet Find still reaches it. Its camera setting gives the
    // type as the number 1 while StartCam's gives a name, so this switch also proves that 1 is
    // read as Running.
    auto* running = scene->Find("RunningCam")->GetComponent<sl::VirtualCamera>();
    cameras->ChangeCamera(VirtualCameraType::Running);
    EXPECT_TRUE(running->isLive());
    EXPECT_FALSE(scene->Find("StartCam")->activeSelf());

    auto* step = scene->Find("Model")->GetComponent<PlayerStepHandler>();
    ASSERT_TRUE(step->cameraShakePreset);
    // The rig names the preset by the id path "shakes/step", while the object it leads to is
    // called "Step".
    EXPECT_EQ(step->cameraShakePreset->gameObject().name(), "Step");
    CameraShaker::Instance()->Shake(scene->Find("ShakePresets/Heavy")->GetComponent<CameraShakePreset>());
    // Both slot cameras start with a gain of 0, so the 2 comes from the Heavy shake and shows that
    // it reached the live camera.
    EXPECT_FLOAT_EQ(running->noise()->amplitudeGain, 2.0f);
    for (const auto& e : log.entries()) EXPECT_NE(e.level, sl::LogLevel::Error) << e.text;
}

TEST(PresentationSceneFile, AnUnknownSoundOrCameraTypeIsRefusedWithItsField) {
    struct Case {
        const char* text;
        // Text the error must contain to locate the fault. For a list it includes the index of the
        // bad entry, as in soundEffects[0].sound.
        const char* field;
        // Either the rejected name itself or, in the case of a number given for a flag, the
        // wording of what is allowed there.
        const char* value;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "AudioManager",
            "soundEffects": [{"sound": "Kazoo", "audioClip": "sfx/win"}]}]}]})",
         "soundEffects[0].sound", "Kazoo"},
        {R"({"objects": [{"name": "C", "components": [{"type": "CameraController",
            "cameraSettings": [{"Type": "Overhead"}]}]}]})",
         "cameraSettings[0].Type", "Overhead"},
        {R"({"objects": [{"name": "P", "components": [{"type": "CameraShakePreset", "fade": 1}]}]})",
         "CameraShakePreset.fade", "true or false"},
    };
    for (const Case& c : cases) {
        sl::LogCapture log;
        // Each case gets a new world, so nothing from a refused load carries over into the next.
        sl::World world(ContentOptions());
        std::string error;
        EXPECT_FALSE(LoadText(world, c.text, error)) << c.field;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.value), std::string::npos) << error;
    }
}

}  // namespace
