/*
 * Loads a small step scene from the fixtures and checks that the footstep markers of a running
 * animator reach dust, sound and shake, and that the play methods of PlayerVfxManager restart the
 * matching particle system. The fixture loads the scene, ticks it once and looks up the objects
 * the tests share. Tests then flip the animator's IsMove flag or call an effect directly, advance
 * frames, and read the particle counts and the sound and haptic records.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraNoise.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "player/PlayerCollectHandler.h"
#include "player/PlayerStepHandler.h"
#include "player/PlayerVfxManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

sl::WorldOptions FixtureOptions() {
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_FIXTURES_DIR;
    return o;
}

// The step scene: a running model with dust, a step sound and a heavy-step shake, and a bare one.
class PlayerStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.scenes().SetBuildList({{"steps", "presentation/step_scene.json", nullptr}});
        std::string error;
        scene = world.scenes().LoadScene(0, &error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null scene.
        ASSERT_TRUE(scene) << error;
        world.Tick(kFrame);
        model = scene->Find("Player/Model");
        ASSERT_TRUE(model);
        steps = model->GetComponent<PlayerStepHandler>();
        left = scene->Find("Player/Model/LeftDust")->GetComponent<sl::ParticleSystem>();
        right = scene->Find("Player/Model/RightDust")->GetComponent<sl::ParticleSystem>();
        noise = scene->Find("RunningCam")->GetComponent<sl::CameraNoise>();
        // Drops whatever the first tick may have played, so each test counts sounds from zero.
        mixer().ClearPlayed();
    }
    // Runs after every test, so an entry of any level other than Info fails the test that caused
    // it, even if the body never looks at the log.
    void TearDown() override {
        for (const auto& e : log.entries()) {
            if (e.level != sl::LogLevel::Info) ADD_FAILURE() << "logged: " << e.text;
        }
    }
    sl::AudioSystem& mixer() { return world.System<sl::AudioSystem>(); }
    // The object passed in must carry an Animator, because the lookup result is used without a
    // check.
    void Run(bool run, sl::GameObject* who) { who->GetComponent<sl::Animator>()->SetBool("IsMove", run); }
    void Frames(int n) { world.RunFrames(n); }

    // Members are built in declaration order and destroyed in reverse, so the capture exists
    // before the world and outlives it. Moving it below the world would lose that cover at both
    // ends.
    sl::LogCapture log;
    sl::World world{FixtureOptions()};
    sl::Scene* scene = nullptr;
    sl::GameObject* model = nullptr;
    PlayerStepHandler* steps = nullptr;
    sl::ParticleSystem* left = nullptr;
    sl::ParticleSystem* right = nullptr;
    sl::CameraNoise* noise = nullptr;
};

TEST_F(PlayerStepTest, TheSceneWiresTheHandlers) {
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->leftStepVfx.Get(), left);
    EXPECT_EQ(steps->audioSource.Get(), model->GetComponent<sl::AudioSource>());
    EXPECT_EQ(steps->sound, "sfx/humanoid_titan_steps");
    auto* collect = scene->Find("Player")->GetComponent<PlayerCollectHandler>();
    EXPECT_EQ(collect->CollectingTarget(), scene->Find("Player/CoinPoint"));
}

TEST_F(PlayerStepTest, RunMarkersPlayDustSoundAndShakeOnlyWhileRunning) {
    Frames(60);  // standing: no steps
    EXPECT_EQ(left->particleCount() + right->particleCount(), 0);
    EXPECT_TRUE(mixer().played().empty());

    Run(true, model);
    // Nine frames end between the two markers of the first cycle, at 0.1 s and 0.35 s, which is
    // why only the left foot has stepped.
    Frames(9);                            // 0.15 s into the run: the left foot at 0.1 s
    EXPECT_EQ(left->particleCount(), 1);  // exactly one puff, not a play cycle
    EXPECT_FALSE(left->isPlaying());
    EXPECT_EQ(right->particleCount(), 0);
    ASSERT_EQ(mixer().played().size(), 1u);
    EXPECT_EQ(mixer().played()[0].clip, "sfx/humanoid_titan_steps");
    EXPECT_EQ(mixer().played()[0].source, "Player/Model");
    EXPECT_FLOAT_EQ(mixer().played()[0].pitch, 1.0f);  // steps never use the random pitch
    EXPECT_TRUE(world.haptics().played().empty());

    Frames(15);  // 0.4 s: the right foot and the heavy-step shake at 0.35 s
    EXPECT_EQ(right->particleCount(), 1);
    EXPECT_EQ(mixer().played().size(), 2u);
    EXPECT_EQ(world.haptics().played(), std::vector<sl::HapticType>{sl::HapticType::Light});
    // The reading comes 0.05 s after the shake's marker, so the amplitude must have risen above
    // zero and already dropped below 0.6.
    EXPECT_GT(noise->amplitudeGain, 0.0f);
    EXPECT_LT(noise->amplitudeGain, 0.6f);  // fading

    // One cycle is 30 frames. The two sounds so far plus four times two make ten; the shake comes
    // once per cycle, with the right foot only, so one plus four makes five.
    Frames(30 * 4);  // two more seconds: four cycles of two steps each
    EXPECT_EQ(mixer().played().size(), 10u);
    EXPECT_EQ(world.haptics().played().size(), 5u);

    Run(false, model);
    Frames(2);
    // Taken two frames after the flag is cleared, so a step that falls while the animator is still
    // leaving the run does not break the comparison.
    const size_t heard = mixer().played().size();
    Frames(60);
    EXPECT_EQ(mixer().played().size(), heard);
}

TEST_F(PlayerStepTest, AStepWithNothingSetDoesNothingAndLogsNothing) {
    sl::GameObject* bare = scene->Find("Bare/Model");
    Run(true, bare);
    Frames(60);
    // Without this check the empty records could simply mean that the animator never left standing
    // and no marker was passed.
    ASSERT_TRUE(bare->GetComponent<sl::Animator>()->IsInState("Run"));
    EXPECT_TRUE(mixer().played().empty());
    EXPECT_TRUE(world.haptics().played().empty());
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
    // Stricter than TearDown, which lets Info entries through.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(PlayerStepTest, EveryEffectOperationRestartsItsOwnEffect) {
    sl::GameObject& o = scene->CreateGameObject("Effects");
    auto& vfx = o.AddComponent<PlayerVfxManager>();
    // Pairs an effect reference with the method meant to play it, as member pointers, so one loop
    // can cover all the effects. A new effect needs a row here to be tested.
    struct Row {
        sl::Ref<sl::ParticleSystem> PlayerVfxManager::*field;
        void (PlayerVfxManager::*play)();
    };
    const std::vector<Row> rows = {
        {&PlayerVfxManager::pickupVfx, &PlayerVfxManager::PlayCollectedVfx},
        {&PlayerVfxManager::transformationVfx, &PlayerVfxManager::PlayTransformationVfx},
        {&PlayerVfxManager::hitVfx, &PlayerVfxManager::PlayCombatHitVfx},
        {&PlayerVfxManager::wallCollisionVfx, &PlayerVfxManager::PlayWallCollisionVfx},
        {&PlayerVfxManager::spikesCollisionVfx, &PlayerVfxManager::PlaySpikesCollisionVfx},
        {&PlayerVfxManager::positiveVfx, &PlayerVfxManager::PlayPositiveVfx},
        {&PlayerVfxManager::negativeVfx, &PlayerVfxManager::PlayNegativeVfx},
        {&PlayerVfxManager::coinVfx, &PlayerVfxManager::PlayCollectCoinVfx},
        {&PlayerVfxManager::bladeFuryVfx, &PlayerVfxManager::PlayBladeFuryVfx},
        {&PlayerVfxManager::jumpVfx, &PlayerVfxManager::PlayJumpVfx},
        {&PlayerVfxManager::reviveVfx, &PlayerVfxManager::PlayReviveVfx},
        {&PlayerVfxManager::whirlVfx, &PlayerVfxManager::PlayWhirlVfx},
        {&PlayerVfxManager::bloodyHitVfx, &PlayerVfxManager::PlayBloodyHitVfx},
        {&PlayerVfxManager::slashComboVfx, &PlayerVfxManager::PlaySlashComboVfx},
        {&PlayerVfxManager::swordHitVfx, &PlayerVfxManager::PlaySwordHitVfx},
    };
    // Unset effects are skipped.
    for (const Row& r : rows) (vfx.*r.play)();
    std::vector<sl::ParticleSystem*> systems;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto& p = scene->CreateGameObject("Vfx" + std::to_string(i)).AddComponent<sl::ParticleSystem>();
        p.Stop(true, true);  // it played on waking
        // With a one-second cycle and no looping, the 20 frames run below stop about a third of
        // the way in, at roughly 0.33 s.
        p.looping = false;
        p.duration = 1.0f;
        (vfx.*rows[i].field).Reset(&p);
        systems.push_back(&p);
    }
    world.Tick(kFrame);
    for (size_t i = 0; i < rows.size(); ++i) {
        systems[i]->Play();
        world.RunFrames(20);
        // The effect has to be well into its cycle first; otherwise a cycle time of zero after the
        // call would not tell a restart from a system that never advanced.
        ASSERT_GT(systems[i]->cycleTime(), 0.3f);
        (vfx.*rows[i].play)();
        EXPECT_FLOAT_EQ(systems[i]->cycleTime(), 0.0f) << i;  // from the start
        // Counting over all the systems catches a method that also starts some other row's effect.
        int playing = 0;
        for (const sl::ParticleSystem* p : systems) playing += p->isPlaying() ? 1 : 0;
        EXPECT_EQ(playing, 1) << i;
        // Leaves nothing playing, so the next row can again expect exactly one.
        systems[i]->Stop(true, true);
    }
}

// Follows one effect from the scene data to the screen: the reference must resolve to the system
// on the Revive object, and playing it must give 30 particles after one frame.
TEST_F(PlayerStepTest, TheVfxManagerReadsItsEffectsFromTheScene) {
    auto* vfx = scene->Find("Player")->GetComponent<PlayerVfxManager>();
    auto* revive = scene->Find("Player/Revive")->GetComponent<sl::ParticleSystem>();
    ASSERT_EQ(vfx->reviveVfx.Get(), revive);
    vfx->PlayReviveVfx();
    world.Tick(kFrame);
    EXPECT_EQ(revive->particleCount(), 30);
}

}  // namespace
