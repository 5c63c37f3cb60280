/*
 * Builds a scene by hand around the player's real animator asset and counts what its run clips set
 * off: dust puffs, step sounds, haptics and camera noise. A PlayerStepHandler is wired to two dust
 * systems, an audio source and a shake preset, and a PlayerAnimator takes the figure through
 * standing, running, the run of move type 2 and stopping. Later phases compare against counts left
 * by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerStepHandler.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"
#include "presentation/Sounds.h"

namespace {

// The object is inactive while the component is set up, so playOnAwake is already off when
// activation wakes the system. With a zero rate, the system adds no particles of its own over time
// that would spoil the step count.
sl::ParticleSystem& Dust(sl::Scene& scene, const char* name) {
    sl::GameObject& o = scene.CreateGameObject(name);
    o.SetActive(false);
    auto& p = o.AddComponent<sl::ParticleSystem>();
    p.playOnAwake = false;
    p.rateOverTime = 0;
    p.startLifetime = 100;  // every puff stays, so the count is the number of steps
    o.SetActive(true);
    return p;
}

// The player's own animator asset: the run clips of every form carry the footstep markers.
TEST(PlayerRunSteps, ThePlayersRunClipsReachTheStepHandlerOnlyWhileRunning) {
    sl::LogCapture log;
    sl::WorldOptions options;
    options.contentDir = STOMPLINE_CONTENT_DIR;
    sl::World world(options);
    world.scenes().SetBuildList({{"run", "", [](sl::Scene&) {}}});
    sl::Scene& scene = *world.scenes().LoadScene(0);

    sl::GameObject& audioObject = scene.CreateGameObject("Audio");
    audioObject.AddComponent<AudioManager>();
    sl::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.AddComponent<sl::Camera>();
    cam.AddComponent<sl::CameraBrain>();
    cam.AddComponent<CameraShaker>();
    sl::GameObject& running = scene.CreateGameObject("RunningCam");
    running.AddComponent<sl::VirtualCamera>();
    auto& noise = running.AddComponent<sl::CameraNoise>();
    // Starting from zero means that the peak measured further down can only come from a shake.
    noise.amplitudeGain = 0;
    sl::GameObject& model = scene.CreateGameObject("Model");
    // The bones the run clips turn, so the figure is whole.
    for (const char* bone : {"Spine", "Head", "ArmL", "ArmR", "LegL", "LegR"})
        scene.CreateGameObject(bone, &model.transform());
    auto& animator = model.AddComponent<sl::Animator>();
    ASSERT_TRUE(animator.SetController("animators/Player.json"));
    auto& source = model.AddComponent<sl::AudioSource>();
    source.playOnAwake = false;
    auto& steps = model.AddComponent<PlayerStepHandler>();
    sl::ParticleSystem& left = Dust(scene, "LeftDust");
    sl::ParticleSystem& right = Dust(scene, "RightDust");
    steps.leftStepVfx.Reset(&left);
    steps.rightStepVfx.Reset(&right);
    steps.sound = std::string(SoundClipName(Sounds::HumanoidTitanSteps));
    steps.audioSource.Reset(&source);
    auto& heavy = scene.CreateGameObject("HeavyStep").AddComponent<CameraShakePreset>();
    heavy.intensity = 0.8f;
    heavy.time = 0.1f;
    steps.cameraShakePreset.Reset(&heavy);
    auto& driver = scene.CreateGameObject("Player").AddComponent<PlayerAnimator>();
    driver.animator.Reset(&animator);
    world.Tick(1.0 / 60);

    world.RunFrames(120);  // standing in Idle
    EXPECT_EQ(left.particleCount() + right.particleCount(), 0);

    driver.EnableMovement(true);  // the first form's run: steps without shakes
    // Three seconds of running. The range leaves room for where in the stride the run begins, and
    // because the feet alternate the two counts may differ by one.
    world.RunFrames(180);
    EXPECT_GE(left.particleCount(), 4);
    EXPECT_LE(left.particleCount(), 6);
    EXPECT_NEAR(right.particleCount(), left.particleCount(), 1);
    EXPECT_EQ(world.System<sl::AudioSystem>().played().size(),
              static_cast<size_t>(left.particleCount() + right.particleCount()));
    EXPECT_TRUE(world.haptics().played().empty());

    driver.PlayMoveAnimation(2);  // the humanoid titan's heavy run shakes on every step
    // Half a second for the change of run to settle. Steps taken meanwhile are left out of both
    // counts, since the haptic record is cleared and the puffs are read only afterwards.
    world.RunFrames(30);
    world.haptics().ClearRecord();
    const int before = left.particleCount() + right.particleCount();
    float strongest = 0;
    // Two feet over three strides give six steps, hence six new puffs and six haptic plays.
    for (int i = 0; i < 144; ++i) {  // 2.4 s: three strides of 0.8 s
        world.Tick(1.0 / 60);
        // The shake lasts only 0.1 s, so the amplitude is sampled on every tick; a single reading
        // after the loop could miss the peak of 0.8.
        strongest = std::max(strongest, noise.amplitudeGain);
    }
    EXPECT_EQ(left.particleCount() + right.particleCount() - before, 6);
    EXPECT_EQ(world.haptics().played().size(), 6u);
    EXPECT_FLOAT_EQ(strongest, 0.8f);

    driver.EnableMovement(false);
    // The run gets half a second to end before the reference count is taken, so a last step during
    // the change does not count as a failure.
    world.RunFrames(30);
    const int stopped = left.particleCount() + right.particleCount();
    world.RunFrames(120);
    EXPECT_EQ(left.particleCount() + right.particleCount(), stopped);
    for (const auto& e : log.entries()) EXPECT_EQ(e.level, sl::LogLevel::Info) << e.text;
}

}  // namespace
