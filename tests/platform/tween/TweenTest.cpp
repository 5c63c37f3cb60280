/*
 * Plays tweens and sequences in a real World and compares what they write to transforms,
 * components and plain variables with values worked out by hand. A test builds its tweens with
 * chained setters, steps the world with Seconds and then reads the targets, the handles and
 * counters raised by callbacks. Nothing moves between those steps, except where a call such as
 * Kill, Restart or From acts at once. Linear easing is used in many places so that the expected
 * value is simply the share of the time that has passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

using sl::Ease;
using sl::LoopType;
using sl::Tween;
using sl::Vec3;

namespace {

// The least a Fade target needs: an alpha that starts opaque and can be read directly, without
// real UI behind it.
class FakeGroup : public sl::Component, public sl::IAlphaTarget {
public:
    float GetAlpha() const override { return a; }
    void SetAlpha(float v) override { a = v; }
    float a = 1;
};

// Fill target that starts empty. It also stands in as a plain owner component for a value tween.
class FakeBar : public sl::Component, public sl::IFillTarget {
public:
    float GetFillAmount() const override { return f; }
    void SetFillAmount(float v) override { f = v; }
    float f = 0;
};

// Gives each test its own world with one scene, so no tween or time scale carries over from
// another test.
class TweenTest : public ::testing::Test {
protected:
    // The scene's setup function does nothing, so a test puts in its own objects. If loading
    // fails, the assertion keeps the test body from running with a null scene.
    void SetUp() override {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        ASSERT_NE(scene, nullptr);
    }
    sl::Transform& Make(const std::string& name, const Vec3& at = Vec3(0)) {
        auto& o = scene->CreateGameObject(name);
        o.transform().SetPosition(at);
        return o.transform();
    }
    // Whole frames of 1/60 s.
    void Seconds(double s) { world.RunFrames(static_cast<int>(std::lround(s * 60.0))); }

    // Declared before the world, so it is built first and destroyed last, and the world's whole
    // life falls within the capture.
    sl::LogCapture log;
    sl::World world;
    sl::Scene* scene = nullptr;
};

}  // namespace

TEST_F(TweenTest, InOutCubicReachesPennerValuesOverOneSecond) {
    auto& t = Make("a");
    int completions = 0;
    Tween h = Tween::Move(t, Vec3(1, 0, 0), 1.0f).SetEase(Ease::InOutCubic).OnComplete([&] { ++completions; });
    Seconds(0.25);
    EXPECT_NEAR(t.position().x, 0.0625f, 1e-4f);
    Seconds(0.25);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
    Seconds(0.25);
    EXPECT_NEAR(t.position().x, 0.9375f, 1e-4f);
    EXPECT_TRUE(h.IsActive());
    Seconds(0.25);
    EXPECT_FLOAT_EQ(t.position().x, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    Seconds(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sl::TweenManager::Of(world).activeCount(), 0u);
}

TEST_F(TweenTest, LoopTypesShapeEachPass) {
    struct Case {
        LoopType type;
        int loops;
        float at075, at10, end;  // x at 0.75 s, at 1.0 s and after all loops of 0.5 s each
    };
    // One pass goes from 0 to 2 in 0.5 s, so 0.75 s is halfway through the second. Yoyo is on its
    // way back at 1, Restart is going up again at 1, and Incremental has started its second pass
    // from 2 and is at 3. Its third pass then ends at 6.
    const Case cases[] = {
        {LoopType::Yoyo, 2, 1.0f, 0.0f, 0.0f},
        {LoopType::Restart, 2, 1.0f, 2.0f, 2.0f},
        {LoopType::Incremental, 3, 3.0f, 4.0f, 6.0f},
    };
    for (const Case& c : cases) {
        auto& t = Make("loop");
        int steps = 0, done = 0;
        Tween::LocalMoveX(t, 2.0f, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++done; });
        Seconds(0.75);
        EXPECT_NEAR(t.localPosition().x, c.at075, 1e-4f) << static_cast<int>(c.type);
        Seconds(0.25);
        EXPECT_NEAR(t.localPosition().x, c.at10, 1e-4f) << static_cast<int>(c.type);
        // A full run's length on top of the second already played, so all loops are over. The end
        // value must hold, the step callback must have fired for the last loop too, and completion
        // just once.
        Seconds(0.5 * c.loops);
        EXPECT_NEAR(t.localPosition().x, c.end, 1e-4f) << static_cast<int>(c.type);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingUntilKilled) {
    auto& t = Make("a");
    int done = 0;
    Tween h =
        Tween::MoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++done; });
    // 10.25 s is 20.5 passes of 0.5 s. After 20 passes, an even number, the tween is going up
    // again, and half a pass puts y at 0.5.
    Seconds(10.25);
    EXPECT_NEAR(t.position().y, 0.5f, 1e-3f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(h.CompletedLoops(), 20);
    h.Kill();
    Seconds(0.25);
    EXPECT_NEAR(t.position().y, 0.5f, 1e-3f);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, UnscaledTweenKeepsItsSpeedInSlowMotion) {
    auto& real = Make("real");
    auto& game = Make("game");
    // Runs on real time, so it covers the full second while the game-time tween gets 0.3 of it.
    Tween::MoveX(real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
    Tween::MoveX(game, 1.0f, 1.0f).SetEase(Ease::Linear);
    world.time().SetTimeScale(0.3f);
    Seconds(0.5);
    EXPECT_NEAR(real.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(game.position().x, 0.15f, 1e-4f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(real.position().x, 1.0f);
    EXPECT_NEAR(game.position().x, 0.3f, 1e-4f);
    // Paused game time stops the game-time tween only.
    world.time().SetTimeScale(0.0f);
    Seconds(1.0);
    EXPECT_NEAR(game.position().x, 0.3f, 1e-4f);
}

// A plain Kill leaves the target halfway, at 2, and calls OnKill but not OnComplete. Kill(true)
// first moves the target to its end value and runs OnComplete. The second played afterwards shows
// that neither tween is still running.
TEST_F(TweenTest, KillRunsCompletionOnlyWhenAskedTo) {
    auto& a = Make("a");
    auto& b = Make("b");
    int aDone = 0, bDone = 0, aKilled = 0;
    Tween ta =
        Tween::MoveX(a, 4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++aDone; }).OnKill([&] { ++aKilled; });
    Tween tb = Tween::MoveX(b, 4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    Seconds(0.5);
    ta.Kill();
    tb.Kill(true);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(aKilled, 1);
    EXPECT_NEAR(a.position().x, 2.0f, 1e-4f);  // stays where it was
    EXPECT_EQ(bDone, 1);
    EXPECT_FLOAT_EQ(b.position().x, 4.0f);  // jumped to the end
    Seconds(1.0);
    EXPECT_NEAR(a.position().x, 2.0f, 1e-4f);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
}

TEST_F(TweenTest, KillTweensOfTargetLeavesOtherTargetsAlone) {
    auto& enemy = Make("enemy");
    auto& other = Make("other");
    int moveDone = 0, scaleDone = 0, otherDone = 0;
    Tween::Move(enemy, Vec3(0, 0, 10), 1.0f).OnComplete([&] { ++moveDone; });
    Tween::Scale(enemy, 2.0f, 1.0f).OnComplete([&] { ++scaleDone; });
    Tween::MoveX(other, 1.0f, 1.0f).OnComplete([&] { ++otherDone; });
    Seconds(0.5);
    // No ease is set on this move, so the position at the kill is read here rather than worked
    // out.
    const float zAtKill = enemy.position().z;
    // Returns how many tweens were killed: the move and the scale, though they drive different
    // properties of the target.
    EXPECT_EQ(Tween::KillTweensOf(enemy), 2);
    EXPECT_FALSE(Tween::IsTweening(enemy));
    EXPECT_TRUE(Tween::IsTweening(other));
    Seconds(1.0);
    EXPECT_FLOAT_EQ(enemy.position().z, zAtKill);
    EXPECT_EQ(moveDone + scaleDone, 0);
    EXPECT_EQ(otherDone, 1);

    // With complete: the end value and the completion, and a tween the completion starts survives.
    Tween::MoveX(other, 5.0f, 1.0f).OnComplete([&] { Tween::MoveY(other, 1.0f, 1.0f); });
    Seconds(0.1);
    // Counts the MoveX alone, not the MoveY that its completion starts on the same target during
    // the call.
    EXPECT_EQ(Tween::KillTweensOf(other, true), 1);
    EXPECT_FLOAT_EQ(other.position().x, 5.0f);
    EXPECT_TRUE(Tween::IsTweening(other));
}

TEST_F(TweenTest, SequencePlaysItemsInTimelineOrder) {
    auto& t = Make("a");
    std::vector<std::string> order;
    // Makes a callback that adds its label to the list, so one vector records the order across
    // tweens, callbacks and the sequence itself.
    auto mark = [&](const char* what) { return [&order, what] { order.push_back(what); }; };
    sl::Sequence s = Tween::NewSequence(world);
    // The first move takes 0 to 0.5 s and the interval lasts until 0.75 s, where the callback sits
    // without taking time. The second move runs from there to 1.25 s. Join starts the scale
    // together with that move, so it ends earlier, at 1.0 s. InsertCallback uses an absolute time
    // and does not shift the other items.
    s.Append(Tween::MoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(mark("first")))
        .AppendInterval(0.25f)
        .AppendCallback(mark("callback"))
        .Append(Tween::MoveX(t, 3.0f, 0.5f).SetEase(Ease::Linear).OnComplete(mark("second")))
        .Join(Tween::ScaleY(t, 2.0f, 0.25f).OnComplete(mark("joined")))
        .InsertCallback(0.1f, mark("inserted"))
        .OnComplete(mark("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(t.position().x, 1.0f);
    Seconds(0.4);  // 1.0 s: halfway through the second move, which began where the first ended
    EXPECT_NEAR(t.position().x, 2.0f, 1e-4f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(t.position().x, 3.0f);
    const std::vector<std::string> expected = {"inserted", "first", "callback", "joined", "second", "sequence"};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, RestartingSequenceReplaysFromItsStartValues) {
    auto& t = Make("a");
    int callbacks = 0;
    sl::Sequence s = Tween::NewSequence(world);
    s.AppendCallback([&] { ++callbacks; })
        .Append(Tween::MoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::MoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Restart);
    Seconds(1.25);  // second pass, a quarter in
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
    // The first pass left y at 1. It must be back at 0 here, although the MoveY has not yet begun
    // in this pass.
    EXPECT_NEAR(t.position().y, 0.0f, 1e-4f);
    // The callback sits at time 0 of the timeline and fires once in each pass.
    EXPECT_EQ(callbacks, 2);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(t.position().x, 1.0f);
    EXPECT_FLOAT_EQ(t.position().y, 1.0f);
    EXPECT_EQ(callbacks, 2);
}

// The timeline is 1 s long, so 1.25 s is 0.25 s into the way back, at timeline time 0.75. There
// the MoveY, which covers 0.5 to 1.0 s, is at its half.
TEST_F(TweenTest, YoyoSequencePlaysBackToTheStart) {
    auto& t = Make("a");
    sl::Sequence s = Tween::NewSequence(world);
    s.Append(Tween::MoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::MoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Seconds(1.25);  // going back: y is halfway down, x still at its end
    EXPECT_FLOAT_EQ(t.position().x, 1.0f);
    EXPECT_NEAR(t.position().y, 0.5f, 1e-4f);
    Seconds(0.75);
    EXPECT_FLOAT_EQ(t.position().x, 0.0f);
    EXPECT_FLOAT_EQ(t.position().y, 0.0f);
}

// Losing the target differs from Kill: neither OnComplete nor OnKill runs, and no error is logged.
// A sequence drops out of the moves of the lost target but still finishes and completes.
TEST_F(TweenTest, DestroyedTargetKillsItsTweensQuietly) {
    auto& t = Make("doomed");
    int done = 0, killed = 0, updatesAfter = 0;
    bool dead = false;
    Tween h = Tween::Move(t, Vec3(5, 0, 0), 1.0f).OnComplete([&] { ++done; }).OnKill([&] { ++killed; }).OnUpdate([&] {
        if (dead) ++updatesAfter;
    });
    // A sequence that holds a tween of the same target keeps playing its other items.
    auto& keeper = Make("keeper");
    int seqDone = 0;
    Tween::NewSequence(world)
        .Append(Tween::MoveZ(t, 3.0f, 1.0f))
        .Join(Tween::MoveZ(keeper, 3.0f, 1.0f))
        .OnComplete([&] { ++seqDone; });
    Seconds(0.25);
    world.Destroy(&t.gameObject());
    world.Tick(1.0 / 60);
    // Set after one more tick, so an update during the frame of the destruction is not counted;
    // from here on there may be none.
    dead = true;
    Seconds(1.0);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(updatesAfter, 0);
    EXPECT_EQ(seqDone, 1);
    EXPECT_FLOAT_EQ(keeper.position().z, 3.0f);
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
    EXPECT_EQ(sl::TweenManager::Of(world).activeCount(), 0u);
}

TEST_F(TweenTest, OwnerComponentTiesValueTweensToItsLife) {
    auto& o = Make("owner").gameObject();
    auto& owner = o.AddComponent<FakeBar>();
    float last = -1;
    // The first argument is the owner. The tween writes to a local variable, so the owner's life
    // is what ends it.
    Tween v = Tween::Value(owner, 10.0f, 20.0f, 1.0f, [&](const float& x) { last = x; }).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_NEAR(last, 15.0f, 1e-3f);
    world.Destroy(&owner);
    Seconds(0.1);
    EXPECT_FALSE(v.IsActive());
    // The value rises by 10 per second, about 0.167 a frame, so the tolerance leaves room for one
    // more frame after the destruction but not for two.
    EXPECT_NEAR(last, 15.0f, 0.2f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItBegins) {
    auto& t = Make("a");
    int started = 0;
    Tween::MoveX(t, 2.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
    Seconds(0.25);
    EXPECT_EQ(started, 0);
    t.SetPosition(Vec3(1, 0, 0));  // moved by something else during the delay
    Seconds(0.5);
    EXPECT_EQ(started, 1);
    // 0.75 s is 0.25 s past the delay, half of the move. From the new start at 1 to the end at 2
    // that gives 1.5; a start taken at creation would give 1.0.
    EXPECT_NEAR(t.position().x, 1.5f, 1e-4f);
}

TEST_F(TweenTest, RelativeAndFromResolveAgainstTheCurrentValue) {
    auto& rel = Make("rel", Vec3(2, 0, 0));
    auto& from = Make("from", Vec3(5, 0, 0));
    // Relative adds the given value to the start: (2, 0, 0) + (1, 1, 0) ends at (3, 1, 0).
    Tween::Move(rel, Vec3(1, 1, 0), 1.0f).SetRelative();
    // From turns the move round: the given 0 becomes the start and the current 5 the end, so
    // halfway is 2.5.
    Tween::MoveX(from, 0.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_FLOAT_EQ(from.position().x, 0.0f);  // jumps to the from value at once
    Seconds(0.5);
    EXPECT_NEAR(from.position().x, 2.5f, 1e-4f);
    Seconds(0.5);
    EXPECT_EQ(rel.position(), Vec3(3, 1, 0));
    EXPECT_FLOAT_EQ(from.position().x, 5.0f);
}

TEST_F(TweenTest, RotationModes) {
    auto yaw = [](const sl::Transform& t) { return sl::EulerFromQuat(t.rotation()).y; };
    auto& fast = Make("fast");
    auto& beyond = Make("beyond");
    auto& rel = Make("rel");
    auto& look = Make("look");
    Tween::Rotate(fast, Vec3(0, 270, 0), 1.0f).SetEase(Ease::Linear);  // the short way: through -45
    // A target of 360 degrees is the same orientation as the start, so the short way would not
    // turn at all. This mode makes the full turn and passes 180 at the half.
    Tween::Rotate(beyond, Vec3(0, 360, 0), 1.0f, sl::RotateMode::FastBeyond360).SetEase(Ease::Linear);
    rel.SetEulerAngles(Vec3(0, 10, 0));
    // Adds 90 to the yaw of 10 set just before, so it passes 55 at the half and ends at 100.
    Tween::Rotate(rel, Vec3(0, 90, 0), 1.0f).SetRelative().SetEase(Ease::Linear);
    Tween::LookAt(look, Vec3(10, 0, 0), 1.0f);
    Seconds(0.5);
    EXPECT_NEAR(yaw(fast), 315.0f, 0.05f);
    EXPECT_NEAR(yaw(beyond), 180.0f, 0.05f);
    EXPECT_NEAR(yaw(rel), 55.0f, 0.05f);
    Seconds(0.5);
    EXPECT_NEAR(yaw(fast), 270.0f, 0.05f);
    EXPECT_NEAR(yaw(rel), 100.0f, 0.05f);
    const Vec3 f = look.forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
}

TEST_F(TweenTest, AlphaFillAndGraphicTargets) {
    auto& o = Make("ui").gameObject();
    auto& group = o.AddComponent<FakeGroup>();
    auto& bar = o.AddComponent<FakeBar>();
    auto& graphic = o.AddComponent<sl::Graphic>();
    Tween::Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tween::Fill(bar, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween::Fade(graphic, 0.25f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_NEAR(group.a, 0.5f, 1e-4f);
    EXPECT_NEAR(bar.f, 0.5f, 1e-4f);
    // The graphic starts with alpha 1, and halfway to 0.25 is 0.625. Fading must leave the other
    // colour channels alone.
    EXPECT_NEAR(graphic.color().a, 0.625f, 1e-4f);
    EXPECT_FLOAT_EQ(graphic.color().r, 1.0f);
    // Kills by the interface the Fade was given. The bar and the graphic sit on the same object,
    // yet their tweens go on to the end.
    EXPECT_EQ(Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(group)), 1);
    Seconds(0.5);
    EXPECT_NEAR(group.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(bar.f, 1.0f);
    EXPECT_FLOAT_EQ(graphic.color().a, 0.25f);
}

TEST_F(TweenTest, CurveEaseAndPause) {
    auto& t = Make("a");
    Tween h = Tween::MoveX(t, 1.0f, 1.0f).SetEase(sl::Curve::EaseInOut());
    Seconds(0.25);
    EXPECT_NEAR(t.position().x, 0.15625f, 1e-4f);  // 3s^2 - 2s^3
    h.Pause();
    // Longer than the 0.75 s left, so a tween that ignored the pause would have reached its end.
    Seconds(1.0);
    EXPECT_NEAR(t.position().x, 0.15625f, 1e-4f);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    Seconds(0.25);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
}

// Both tweens end at the same time, and the exception from one must not stop the other's
// completion. The thrower still gets its end value.
TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    auto& a = Make("thrower");
    auto& b = Make("other");
    int otherDone = 0;
    Tween::MoveX(a, 1.0f, 0.2f).OnComplete([] { throw std::runtime_error("boom"); });
    Tween::MoveX(b, 1.0f, 0.2f).OnComplete([&] { ++otherDone; });
    Seconds(0.5);
    EXPECT_EQ(otherDone, 1);
    EXPECT_FLOAT_EQ(a.position().x, 1.0f);
    // The message names the callback, the target's object and the exception text. The count below
    // shows it is logged once, not on every later frame.
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "OnComplete of thrower: boom"));
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u);
}

TEST_F(TweenTest, DelayedCallAndNoAutoKillRestart) {
    int calls = 0;
    // Game time stands still here, so the call can come only from real time: not yet at 0.4 s,
    // done by 0.6 s.
    Tween::DelayedCall(world, 0.5f, [&] { ++calls; }).SetUnscaled();
    world.time().SetTimeScale(0.0f);
    Seconds(0.4);
    EXPECT_EQ(calls, 0);
    Seconds(0.2);
    EXPECT_EQ(calls, 1);
    // The move below runs on game time and would never advance with the scale left at 0.
    world.time().SetTimeScale(1.0f);

    auto& t = Make("a");
    int done = 0;
    // Without auto-kill the finished tween stays active and complete, so its handle can start it
    // again. Restart puts x back to 0 at once, before any frame runs, and OnComplete fires a
    // second time.
    Tween h = Tween::MoveX(t, 1.0f, 0.5f).SetAutoKill(false).OnComplete([&] { ++done; });
    Seconds(1.0);
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
    h.Restart();
    EXPECT_FLOAT_EQ(t.position().x, 0.0f);
    Seconds(1.0);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, PlainValuesAndNestedSequences) {
    sl::Color tint = sl::Color::Black();
    // The start is read through the getter. At the half, green is between 0 and 0.5, and alpha
    // between 1 and 0.
    Tween::To(
        world, [&] { return tint; }, [&](const sl::Color& c) { tint = c; }, sl::Color(1, 0.5f, 0, 0), 1.0f)
        .SetEase(Ease::Linear);
    Vec3 last(0);
    Tween::Value(world, Vec3(0), Vec3(2, 4, 6), 1.0f, [&](const Vec3& v) { last = v; }).SetEase(Ease::Linear);

    auto& t = Make("a");
    sl::Sequence inner = Tween::NewSequence(world);
    inner.Append(Tween::MoveX(t, 1.0f, 0.25f).SetEase(Ease::Linear))
        .Append(Tween::MoveX(t, 0.0f, 0.25f).SetEase(Ease::Linear));
    sl::Sequence outer = Tween::NewSequence(world);
    // The interval fills 0 to 0.5 s, the inner sequence 0.5 to 1.0 s and the MoveY 1.0 to 1.5 s.
    outer.AppendInterval(0.5f).Append(inner).Append(Tween::MoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Seconds(0.5);
    EXPECT_NEAR(tint.g, 0.25f, 1e-4f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    EXPECT_NEAR(last.z, 3.0f, 1e-4f);
    EXPECT_NEAR(t.position().x, 0.0f, 1e-4f);
    // At 0.75 s inner is at the top of its first move. On its own clock it would have ended at 0.5
    // s with x back at 0, so the 1 shows that it follows the outer timeline.
    Seconds(0.25);
    EXPECT_NEAR(t.position().x, 1.0f, 1e-4f);
    Seconds(0.5);
    EXPECT_NEAR(t.position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(t.position().y, 0.5f, 1e-4f);
    EXPECT_EQ(tint, sl::Color(1, 0.5f, 0, 0));
    EXPECT_FALSE(inner.IsActive());  // done, while the outer sequence plays on
    EXPECT_TRUE(outer.IsActive());
}
