// Every titan form's footsteps raise dust, sound and shake the camera, the larger forms more.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/device/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "player/PlayerStepHandler.h"
#include "presentation/CameraShakePreset.h"
#include "transformation/TransformationSettings.h"

namespace {

// Walks through forms 1 to 4 of the first level, plays a left and a right step on each model and
// compares the results with those of the form before. The remembered values start at zero, so the
// first form already needs a shake, a volume and a dust size above zero. No tick runs between the
// forms, so whatever is checked must happen within the calls.
TEST(TitanSteps, EveryFormStepsWithDustSoundAndShakeHeavierForLargerForms) {
    sl::LogCapture log;  // a level scene on its own misses the services scene
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    sl::World world(o);
    world.scenes().SetBuildList({{"level", std::string(STOMPLINE_CONTENT_DIR) + "/scenes/level01.json", nullptr}});
    std::string error;
    sl::Scene* level = world.scenes().LoadScene(0, &error);
    ASSERT_NE(level, nullptr) << error;
    world.Tick(1.0 / 60.0);
    auto* settings = level->Find("Player/Titan")->GetComponent<TransformationSettings>();
    ASSERT_NE(settings, nullptr);
    auto& mixer = world.System<sl::AudioSystem>();
    float lastShake = 0, lastDust = 0, lastVolume = 0;
    std::string lastSound;
    for (int index = 1; index <= 4; ++index) {
        const Transformation* form = settings->Find(index);
        ASSERT_NE(form, nullptr);
        SCOPED_TRACE(form->Name);
        sl::GameObject* model = form->TitanModel.Get();
        model->SetActive(true);
        auto* steps = model->GetComponent<PlayerStepHandler>();
        ASSERT_NE(steps, nullptr);
        ASSERT_TRUE(steps->leftStepVfx && steps->rightStepVfx && steps->cameraShakePreset && steps->audioSource);

        // Clearing both lists ties the checks below to this form: entry 0 is its left step, and
        // the error count leaves out messages from loading the level.
        mixer.ClearPlayed();
        log.Clear();
        steps->PlayLeftStepVfx();
        steps->PlayRightStepVfx();
        EXPECT_EQ(steps->leftStepVfx->particleCount(), 1);
        EXPECT_EQ(steps->rightStepVfx->particleCount(), 1);
        ASSERT_EQ(mixer.played().size(), 2u) << "each step is heard";
        EXPECT_NE(mixer.played()[0].clip, lastSound) << "each form has its own step";
        EXPECT_GT(mixer.played()[0].volume, lastVolume);
        EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);

        steps->PlayShakeOnStep();
        sl::VirtualCamera* live = sl::VirtualCamera::Live(world);
        ASSERT_NE(live, nullptr);
        // The shake of the previous form has had no time to end, yet the gain must equal this
        // preset's intensity, so a new shake replaces the old value instead of adding to it.
        const float shake = live->noise()->amplitudeGain;
        EXPECT_FLOAT_EQ(shake, steps->cameraShakePreset->intensity);
        EXPECT_GT(shake, lastShake);
        EXPECT_GT(steps->leftStepVfx->startSize, lastDust);

        lastShake = shake;
        lastDust = steps->leftStepVfx->startSize;
        // Volume and clip are copied now because the next round clears the played list.
        lastVolume = mixer.played()[0].volume;
        lastSound = mixer.played()[0].clip;
        model->SetActive(false);
    }
}

}  // namespace
