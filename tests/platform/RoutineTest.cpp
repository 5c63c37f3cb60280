/*
 * Runs coroutines on a frame-stepped world and checks in which frame their steps happen. A host
 * component starts a routine, whose first step runs inside that call; world.RunFrames() then
 * drives its waits for time, frames, conditions or other routines. Bodies write frame numbers or
 * counters into locals of the test through references, so those locals have to outlive the
 * routines. Frames count from 0, so a wait of n frames begun in a fresh world ends in frame n - 1.
 * Other tests cover routines that are stopped or that throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineProbes.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/routine/Routine.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frame in which each step of a routine ran.
struct Steps {
    std::vector<long long> frames;
    void Mark(sl::World& w) { frames.push_back(w.time().frameCount()); }
};

sl::Routine WaitGame(sl::World& w, Steps& s, double seconds) {
    co_await sl::WaitForSeconds(seconds);
    s.Mark(w);
}
sl::Routine WaitReal(sl::World& w, Steps& s, double seconds) {
    co_await sl::WaitForSecondsRealtime(seconds);
    s.Mark(w);
}

struct Routines : ::testing::Test {
    probes::CodeScene s;
    probes::Recorder& host = s.Add("Host");
    sl::World& world = s.world;
};

}  // namespace

TEST_F(Routines, FirstStepRunsInsideTheStartCallAndNextFrameResumesInTheFollowingFrame) {
    Steps steps;
    auto body = [](sl::World& w, Steps& st) -> sl::Routine {
        st.Mark(w);
        co_await sl::NextFrame();
        st.Mark(w);
        co_await sl::NextFrame();
        st.Mark(w);
    };
    // Runs frames 0 and 1. Between frames frameCount() already reads the number of the frame to
    // come, so the step inside the start call and the one in the next frame both record 2.
    world.RunFrames(2);
    host.StartRoutine(body(world, steps));
    ASSERT_EQ(steps.frames.size(), 1u);
    world.RunFrames(3);
    // Started between frames 1 and 2: one step in each following frame.
    EXPECT_EQ(steps.frames, (std::vector<long long>{2, 2, 3}));
}

struct TimeScaleCase {
    float scale;
    long long gameFrame;  // frame in which a 1 s wait of game time ends (-1: never)
};

class RoutineTimeScale : public ::testing::TestWithParam<TimeScaleCase> {};

TEST_P(RoutineTimeScale, GameTimeWaitsFollowTheScaleRealTimeWaitsDoNot) {
    const TimeScaleCase c = GetParam();
    probes::CodeScene s;
    probes::Recorder& host = s.Add("Host");
    Steps game, real;
    s.world.time().SetTimeScale(c.scale);
    host.StartRoutine(WaitGame(s.world, game, 1.0));
    host.StartRoutine(WaitReal(s.world, real, 1.0));
    s.world.RunFrames(300);
    // 60 frames of 1/60 s is one second of real time whatever the scale.
    EXPECT_EQ(real.frames, (std::vector<long long>{59}));
    if (c.gameFrame < 0) {
        EXPECT_TRUE(game.frames.empty());
    } else {
        EXPECT_EQ(game.frames, (std::vector<long long>{c.gameFrame}));
    }
}

// One second of game time takes 60 / scale frames: at 0.5 that is 120 frames, ending in frame 119,
// and at 2 it is 30, ending in frame 29. At scale 0 game time stands still and the wait never
// ends.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScale,
                         ::testing::Values(TimeScaleCase{1.0f, 59}, TimeScaleCase{0.5f, 119}, TimeScaleCase{2.0f, 29},
                                           TimeScaleCase{0.0f, -1}));

TEST_F(Routines, ZeroSecondWaitLastsOneFrameAndATimeScaleChangeMidWaitCounts) {
    Steps zero, scaled;
    host.StartRoutine(WaitGame(world, zero, 0.0));
    host.StartRoutine(WaitGame(world, scaled, 1.0));
    world.RunFrames(30);  // half a second at scale 1
    // The wait has used frames 0 to 29 by now, so the 60 slower frames are 30 to 89. A wait turned
    // into a frame count at its start would end in frame 59 instead.
    world.time().SetTimeScale(0.5f);
    world.RunFrames(200);
    EXPECT_EQ(zero.frames, (std::vector<long long>{0}));
    // The other half second takes 60 frames at half speed.
    EXPECT_EQ(scaled.frames, (std::vector<long long>{89}));
}

TEST_F(Routines, EndOfFrameWaitsResumeOncePerFrameAfterLateUpdate) {
    int ends = 0;
    std::vector<int> lateAtEnd;
    auto body = [](int& n, std::vector<int>& late, probes::Recorder& r) -> sl::Routine {
        for (;;) {
            co_await sl::EndOfFrame();
            ++n;
            // Sampled at each resume: a routine woken before LateUpdate would record 0, 1, 2 and
            // not 1, 2, 3.
            late.push_back(r.lateUpdates);
        }
    };
    host.StartRoutine(body(ends, lateAtEnd, host));
    world.RunFrames(3);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(lateAtEnd, (std::vector<int>{1, 2, 3}));
}

TEST_F(Routines, WaitUntilResumesInTheFirstFrameTheConditionHolds) {
    bool open = false;
    Steps steps;
    auto body = [](sl::World& w, Steps& st, bool& flag) -> sl::Routine {
        co_await sl::WaitUntil([&flag] { return flag; });
        st.Mark(w);
        co_await sl::WaitUntil([] { return true; });  // already true: no suspension
        st.Mark(w);
    };
    host.StartRoutine(body(world, steps, open));
    world.RunFrames(4);
    EXPECT_TRUE(steps.frames.empty());
    // The condition was false in frames 0 to 3, so frame 4 is the first to see it true. The second
    // wait does not suspend, which gives 4 twice.
    open = true;
    world.RunFrames(2);
    EXPECT_EQ(steps.frames, (std::vector<long long>{4, 4}));
}

TEST_F(Routines, AThrowingConditionIsLoggedAndStopsOnlyItsRoutine) {
    sl::LogCapture log;
    int frames = 0;
    bool after = false;
    auto bad = [](bool& reached) -> sl::Routine {
        co_await sl::WaitUntil([]() -> bool { throw std::runtime_error("no such flag"); });
        reached = true;
    };
    auto counter = [](int& n) -> sl::Routine {
        for (;;) {
            co_await sl::NextFrame();
            ++n;
        }
    };
    host.StartRoutine(counter(frames));
    host.StartRoutine(bad(after));
    world.RunFrames(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(frames, 3);
    // Three frames ran but only one error was logged: the routine ended at the first throw and its
    // condition was not tried again.
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Host (ProbeRecorder)"));
    EXPECT_TRUE(log.Contains("no such flag"));
}

namespace {
// Started in a fresh world, it marks frame n - 1, so n = 5 gives frame 4.
sl::Routine Frames(sl::World& w, Steps& s, int n) {
    for (int i = 0; i < n; ++i) co_await sl::NextFrame();
    s.Mark(w);
}
}  // namespace

TEST_F(Routines, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
    Steps inner, outer, late;
    sl::RoutineHandle h = host.StartRoutine(Frames(world, inner, 5));
    auto waiter = [](sl::World& w, Steps& st, sl::RoutineHandle other) -> sl::Routine {
        co_await other;
        st.Mark(w);
    };
    host.StartRoutine(waiter(world, outer, h));
    world.RunFrames(8);
    EXPECT_EQ(inner.frames, (std::vector<long long>{4}));
    EXPECT_EQ(outer.frames, inner.frames);
    // A finished routine is no wait at all.
    EXPECT_FALSE(h.IsRunning());
    host.StartRoutine(waiter(world, late, h));
    // The await does not suspend, so the mark is made inside StartRoutine(). Frames 0 to 7 have
    // run and frameCount() reads 8.
    EXPECT_EQ(late.frames, (std::vector<long long>{8}));
}

TEST_F(Routines, AChildRoutineRunsToItsEndBeforeTheParentGoesOn) {
    std::vector<std::string> order;
    auto child = [](std::vector<std::string>& o) -> sl::Routine {
        o.push_back("child 1");
        co_await sl::NextFrame();
        o.push_back("child 2");
    };
    // child is captured, so it lives in the closure object and not in the coroutine's own state.
    // parent therefore has to stay alive for as long as the routine may still use child.
    auto parent = [child](std::vector<std::string>& o) -> sl::Routine {
        o.push_back("parent 1");
        co_await child(o);
        o.push_back("parent 2");
        co_await child(o);
        o.push_back("parent 3");
    };
    sl::RoutineHandle h = host.StartRoutine(parent(order));
    EXPECT_EQ(order, (std::vector<std::string>{"parent 1", "child 1"}));
    // Frame 0 runs "child 2", then "parent 2" and the second child's "child 1" without a pause;
    // frame 1 runs "child 2" and "parent 3".
    world.RunFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"parent 1", "child 1", "child 2", "parent 2", "child 1", "child 2",
                                               "parent 3"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StoppingTheParentStopsTheChild) {
    int childTicks = 0;
    bool parentResumed = false;
    auto child = [](int& n) -> sl::Routine {
        for (;;) {
            co_await sl::NextFrame();
            ++n;
        }
    };
    auto parent = [child](int& n, bool& resumed) -> sl::Routine {
        co_await child(n);
        resumed = true;
    };
    sl::RoutineHandle h = host.StartRoutine(parent(childTicks, parentResumed));
    world.RunFrames(3);
    EXPECT_EQ(childTicks, 3);
    host.StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    world.RunFrames(3);
    EXPECT_EQ(childTicks, 3);
    EXPECT_FALSE(parentResumed);
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(Routines, AStoppedWaiterIsNotWokenWhenTheRoutineItAwaitedEndsLater) {
    // The awaited routine belongs to another host and outlives the waiter's host.
    probes::Recorder& other = s.Add("Other");
    Steps inner, outer;
    sl::RoutineHandle h = other.StartRoutine(Frames(world, inner, 6));
    auto waiter = [](sl::World& w, Steps& st, sl::RoutineHandle awaited) -> sl::Routine {
        co_await awaited;
        st.Mark(w);
    };
    host.StartRoutine(waiter(world, outer, h));
    // This ends the waiter while the awaited routine, started by another host, runs on to frame 5.
    // Waking the waiter then would resume a coroutine whose state may be gone.
    world.Destroy(&host.gameObject());
    world.RunFrames(200);  // enough frames for the scheduler to drop the waiter's state
    EXPECT_EQ(inner.frames, (std::vector<long long>{5}));
    EXPECT_TRUE(outer.frames.empty());
}

TEST_F(Routines, AnExceptionInAStepIsLoggedWithItsHostAndEndsOnlyThatRoutine) {
    sl::LogCapture log;
    int survivor = 0;
    auto thrower = []() -> sl::Routine {
        co_await sl::NextFrame();
        throw std::runtime_error("bad step");
    };
    auto counter = [](int& n) -> sl::Routine {
        for (;;) {
            co_await sl::NextFrame();
            ++n;
        }
    };
    sl::RoutineHandle bad = host.StartRoutine(thrower());
    host.StartRoutine(counter(survivor));
    world.RunFrames(3);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(survivor, 3);
    ASSERT_EQ(log.Count(sl::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "Exception in routine of Host (ProbeRecorder): bad step"));
}

TEST_F(Routines, ARoutineMayStopItsOwnHostsRoutinesFromInside) {
    int after = 0;
    auto body = [](probes::Recorder& r, int& n) -> sl::Routine {
        co_await sl::NextFrame();
        // The routine stops itself while its own step is still running, so its state cannot be
        // freed during this call. Execution goes on to the next co_await, which it never returns
        // from, and n stays 0.
        r.StopAllRoutines();
        co_await sl::NextFrame();
        ++n;
    };
    sl::RoutineHandle h = host.StartRoutine(body(host, after));
    world.RunFrames(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(after, 0);
}
