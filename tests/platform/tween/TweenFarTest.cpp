// Idle tweens far down the track sit out the passes and land where their time has got to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tween.h"

using sl::Quat;
using sl::Tween;
using sl::Vec3;

namespace {

// A runner at the start of a track and a swinging thing far down it. With far off, no focus is
// given: nothing is ever far and every tween runs every pass, as a reference.
struct SwingTrack {
    sl::LogCapture log;
    sl::World world;
    sl::Scene* scene = nullptr;
    sl::Transform* runner = nullptr;
    sl::Transform* swing = nullptr;
    Tween tween;

    explicit SwingTrack(bool far, float swingZ = 1000.0f) {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        runner = &scene->CreateGameObject("runner").transform();
        swing = &scene->CreateGameObject("swing").transform();
        swing->SetPosition(Vec3(0, 5, swingZ));
        if (far) world.System<sl::PhysicsWorld>().AddFocus(*runner);
        tween = Tween::LocalRotate(*swing, Vec3(0, 0, 60), 1.1f)
                    .SetEase(sl::Ease::InOutSine)
                    .SetLoops(-1, sl::LoopType::Yoyo)
                    .IdleWhenFar(*swing);
    }
    sl::TweenManager& tweens() { return sl::TweenManager::Of(world); }
    // Frames of uneven length, some in slow motion, so the time of a tween is a sum of many steps.
    void Play(int frames, int from) {
        for (int f = from; f < from + frames; ++f) {
            world.time().SetTimeScale(f % 300 < 40 ? 0.2f : 1.0f);
            world.Tick(1.0 / 60.0 + 0.001 * static_cast<double>(f % 7));
        }
    }
};

bool Same(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

TEST(TweenFar, AFarSwingSitsOutAndArrivesExactlyWhereItsTimeHasGot) {
    SwingTrack all(false), far(true);
    all.Play(30, 0);
    far.Play(30, 0);
    ASSERT_EQ(far.tweens().parkedCount(), 1u);
    ASSERT_EQ(all.tweens().parkedCount(), 0u);
    const Quat before = far.swing->localRotation();
    all.Play(970, 30);
    far.Play(970, 30);
    EXPECT_TRUE(Same(far.swing->localRotation(), before));  // not applied while far
    EXPECT_FALSE(Same(all.swing->localRotation(), before));
    // The runner comes near: the next pass puts the swing where the reference has it, to the bit.
    far.runner->SetPosition(Vec3(0, 0, 950));
    all.runner->SetPosition(Vec3(0, 0, 950));
    all.Play(3, 1000);
    far.Play(3, 1000);
    EXPECT_EQ(far.tweens().parkedCount(), 0u);
    EXPECT_TRUE(Same(far.swing->localRotation(), all.swing->localRotation()));
    all.Play(200, 1003);
    far.Play(200, 1003);
    EXPECT_TRUE(Same(far.swing->localRotation(), all.swing->localRotation()));
    EXPECT_EQ(far.tween.Elapsed(), all.tween.Elapsed());
}

TEST(TweenFar, AHandleOrAKillByTargetCatchesAParkedTweenUpFirst) {
    SwingTrack all(false), far(true);
    all.Play(400, 0);
    far.Play(400, 0);
    ASSERT_EQ(far.tweens().parkedCount(), 1u);
    // Reading its time wakes it, caught up and applied; it parks again on the next pass.
    EXPECT_EQ(far.tween.Elapsed(), all.tween.Elapsed());
    EXPECT_EQ(far.tween.CompletedLoops(), all.tween.CompletedLoops());
    EXPECT_TRUE(Same(far.swing->localRotation(), all.swing->localRotation()));
    EXPECT_EQ(far.tweens().parkedCount(), 0u);
    // Paused and played again while far: the pause holds its time as it would near.
    all.Play(100, 400);
    far.Play(100, 400);
    ASSERT_EQ(far.tweens().parkedCount(), 1u);
    all.tween.Pause();
    far.tween.Pause();
    all.Play(50, 500);
    far.Play(50, 500);
    all.tween.Play();
    far.tween.Play();
    all.Play(100, 550);
    far.Play(100, 550);
    EXPECT_EQ(far.tween.Elapsed(), all.tween.Elapsed());
    EXPECT_TRUE(sl::TweenManager::Of(far.world).IsTweening(far.swing));
    EXPECT_EQ(far.tweens().activeCount(), 1u);
    EXPECT_EQ(Tween::KillTweensOf(*far.swing), 1);
    EXPECT_EQ(Tween::KillTweensOf(*all.swing), 1);
    EXPECT_TRUE(Same(far.swing->localRotation(), all.swing->localRotation()));
    far.Play(10, 650);
    EXPECT_EQ(far.tweens().activeCount(), 0u);
    EXPECT_EQ(far.tweens().parkedCount(), 0u);
}

TEST(TweenFar, TweensWithCallbacksOrAnEndAndNearOnesAlwaysRun) {
    SwingTrack far(true);
    sl::Transform& other = far.scene->CreateGameObject("other").transform();
    other.SetPosition(Vec3(0, 0, 1000));
    int updates = 0;
    Tween::LocalMoveY(other, 3.0f, 0.5f).SetLoops(-1).OnUpdate([&] { ++updates; }).IdleWhenFar(other);
    Tween once = Tween::LocalMoveX(other, 3.0f, 2.0f).IdleWhenFar(other);
    SwingTrack near(true, 40.0f);
    far.Play(60, 0);
    near.Play(60, 0);
    EXPECT_EQ(far.tweens().parkedCount(), 1u);  // only the swing
    EXPECT_GE(updates, 58);
    EXPECT_GT(other.localPosition().x, 0.5f);
    EXPECT_EQ(near.tweens().parkedCount(), 0u);
}

TEST(TweenFar, AWakeOrPauseFromAnotherTweensCallbackMidPassKeepsTheTimeAsItWouldBeNear) {
    // The other tween runs before or after the parked swing in the pass: either way the swing's
    // time is where it would be with nothing far.
    for (const bool pauserFirst : {true, false}) {
        struct World2 {
            std::unique_ptr<SwingTrack> track;
            Tween pauser;
            int calls = 0;
            float read = 0;
        };
        auto make = [pauserFirst](bool far) {
            auto w = std::make_unique<World2>();
            w->track = std::make_unique<SwingTrack>(far);
            sl::Transform& other = w->track->scene->CreateGameObject("pauser").transform();
            World2* self = w.get();
            w->pauser = Tween::LocalMoveY(other, 1.0f, 5.0f).OnUpdate([self] {
                ++self->calls;
                if (self->calls == 60) self->read = self->track->tween.Elapsed();  // wakes it, playing
                if (self->calls == 120) self->track->tween.Pause();
                if (self->calls == 180) self->track->tween.Play();
            });
            if (pauserFirst) {
                // Hand the swing to the manager again after the pauser, so the pauser's turn comes first.
                w->track->tween.Kill();
                w->track->tween = Tween::LocalRotate(*w->track->swing, Vec3(0, 0, 60), 1.1f)
                                      .SetEase(sl::Ease::InOutSine)
                                      .SetLoops(-1, sl::LoopType::Yoyo)
                                      .IdleWhenFar(*w->track->swing);
            }
            return w;
        };
        auto all = make(false), far = make(true);
        all->track->Play(100, 0);
        far->track->Play(100, 0);
        ASSERT_EQ(far->track->tweens().parkedCount(), 1u) << pauserFirst;
        all->track->Play(200, 100);
        far->track->Play(200, 100);
        EXPECT_EQ(far->read, all->read) << pauserFirst;
        EXPECT_EQ(far->track->tween.Elapsed(), all->track->tween.Elapsed()) << pauserFirst;
        EXPECT_TRUE(Same(far->track->swing->localRotation(), all->track->swing->localRotation())) << pauserFirst;
    }
}
