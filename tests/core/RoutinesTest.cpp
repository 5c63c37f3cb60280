/*
 * Checks the timing and values of the routine helpers: interpolation, scaling, alpha changes,
 * waits and repeats, as well as how they depend on their host. A typical test starts a routine
 * inside InFrame, which counts as frame 0, advances with Frame, and compares what the callbacks
 * recorded. Values and end calls are stored with their frame number, so a step that comes one
 * frame early or late fails. Durations are mostly multiples of one frame, which makes the expected
 * values simple fractions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CoreTestWorld.h"
#include "core/Extensions.h"
#include "core/Routines.h"
#include "platform/ui/Graphic.h"

namespace {

using coretest::CoreWorldTest;
using coretest::kFrameF;

struct Sample {
    long long frame;
    float value;
};

class RoutinesTest : public CoreWorldTest {
protected:
    // Filled by the callbacks of Record and RecordEnd. A test that starts a second routine has to
    // clear both lists first.
    std::vector<Sample> samples;
    std::vector<long long> ends;

    Routines::FloatAction Record() {
        // The callback holds a pointer to the fixture and reads the frame number when it is
        // called, not when it is made.
        return [this](float v) { samples.push_back({Now(), v}); };
    }
    Routines::Action RecordEnd() {
        return [this] { ends.push_back(Now()); };
    }
};

void ExpectSamples(const std::vector<Sample>& actual, const std::vector<Sample>& expected) {
    // A differing count leaves this function at once, so the loop never reads past the shorter
    // list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].frame, expected[i].frame) << "sample " << i;
        // The tolerance covers the rounding that builds up from summed frame times; frame numbers
        // must match exactly.
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-4) << "sample " << i;
    }
}

// --- interpolation -------------------------------------------------------------------------

TEST_F(RoutinesTest, LerpWithDurationZeroGivesEndValueAndOnEndInsideTheCall) {
    // One list for both callbacks shows their order as well. With no duration the start value is
    // skipped: the second call goes from 2 to 8 and reports only 8. No frame is run between the
    // calls and the check.
    std::vector<std::string> calls;
    Routines::Lerp(
        host, 0.0f, [&](float f) { calls.push_back("factor " + std::to_string(f)); }, [&] { calls.push_back("end"); });
    Routines::Lerp(
        host, 0.0f, 2.0f, 8.0f, [&](float v) { calls.push_back("value " + std::to_string(v)); },
        [&] { calls.push_back("end"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"factor 1.000000", "end", "value 8.000000", "end"}));
}

struct TimelineCase {
    const char* name;
    // Empty means that no settings are passed, which must behave like a default record.
    std::optional<Routines::Settings> settings;
    std::vector<Sample> samples;  // over the first 14 frames, duration 4 frames
    std::vector<long long> ends;
};

class LerpTimeline : public RoutinesTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(LerpTimeline, FollowsTheSettings) {
    const TimelineCase& c = GetParam();
    std::shared_ptr<RoutineItem> item;
    // The starting call itself already reports a value when there is no delay, hence the samples
    // in frame 0.
    InFrame([&] { item = Routines::Lerp(host, 4 * kFrameF, Record(), RecordEnd(), c.settings); });
    // Frame 0 plus these 13 make up the 14 frames that the table describes.
    Frame(13);
    ExpectSamples(samples, c.samples);
    EXPECT_EQ(ends, c.ends);
    // Repeating cases are still running at this point. For finished ones Stop has nothing left to
    // end, and the count must stay the same as well.
    item->Stop();
    const size_t before = samples.size();
    Frame(30);
    EXPECT_EQ(samples.size(), before) << "no step after Stop";
}

// With a duration of 4 frames, frame n has the factor n / 4.
const std::vector<Sample> kForward = {{0, 0}, {1, .25f}, {2, .5f}, {3, .75f}, {4, 1}};

// Each list follows from the 4-frame duration. Ping-pong takes 4 frames up and 4 down, and its end
// comes once, in frame 8. With an interval of 2 a cycle ends in frame 4 and the next starts in
// frame 6, so ends fall on 4 and 10. Delay 2 plus a ping-pong of 8 ends in frame 10, and the
// repeat starts in frame 11 without a second delay. The eased value at 0.25 is 3 * 0.0625 - 2 *
// 0.015625 = 0.15625.
INSTANTIATE_TEST_SUITE_P(
    Routines, LerpTimeline,
    ::testing::Values(
        TimelineCase{"NoSettings", std::nullopt, kForward, {4}},
        TimelineCase{"FreshSettings", Routines::Settings{}, kForward, {4}},
        TimelineCase{"PingPong",
                     Routines::Settings{.pingPong = true},
                     {{0, 0}, {1, .25f}, {2, .5f}, {3, .75f}, {4, 1}, {5, .75f}, {6, .5f}, {7, .25f}, {8, 0}},
                     {8}},
        TimelineCase{
            "Delay", Routines::Settings{.delay = 2 * kFrameF}, {{2, 0}, {3, .25f}, {4, .5f}, {5, .75f}, {6, 1}}, {6}},
        TimelineCase{"DelayWithValueBefore",
                     Routines::Settings{.invokeOnceBeforeDelay = true, .delay = 2 * kFrameF},
                     {{0, 0}, {2, 0}, {3, .25f}, {4, .5f}, {5, .75f}, {6, 1}},
                     {6}},
        TimelineCase{"ValueBeforeWithoutDelay", Routines::Settings{.invokeOnceBeforeDelay = true}, kForward, {4}},
        TimelineCase{"RepeatWithInterval",
                     Routines::Settings{.repeat = true, .interval = 2 * kFrameF},
                     {{0, 0},
                      {1, .25f},
                      {2, .5f},
                      {3, .75f},
                      {4, 1},
                      {6, 0},
                      {7, .25f},
                      {8, .5f},
                      {9, .75f},
                      {10, 1},
                      {12, 0},
                      {13, .25f}},
                     {4, 10}},
        // A zero interval still waits for the next frame, so a repeat never spins inside one step.
        TimelineCase{"RepeatWithoutInterval",
                     Routines::Settings{.repeat = true},
                     {{0, 0},
                      {1, .25f},
                      {2, .5f},
                      {3, .75f},
                      {4, 1},
                      {5, 0},
                      {6, .25f},
                      {7, .5f},
                      {8, .75f},
                      {9, 1},
                      {10, 0},
                      {11, .25f},
                      {12, .5f},
                      {13, .75f}},
                     {4, 9}},
        // The delay comes once, before the first cycle only.
        TimelineCase{"RepeatPingPongAfterDelay",
                     Routines::Settings{.delay = 2 * kFrameF, .pingPong = true, .repeat = true},
                     {{2, 0},
                      {3, .25f},
                      {4, .5f},
                      {5, .75f},
                      {6, 1},
                      {7, .75f},
                      {8, .5f},
                      {9, .25f},
                      {10, 0},
                      {11, 0},
                      {12, .25f},
                      {13, .5f}},
                     {10}},
        TimelineCase{"EaseInOut",
                     Routines::Settings{.curve = Routines::EaseInOutCurve()},
                     {{0, 0}, {1, .15625f}, {2, .5f}, {3, .84375f}, {4, 1}},
                     {4}},
        // A record whose curve was left out runs on the straight line.
        TimelineCase{"EmptyCurve", Routines::Settings{false, 0, false, false, 0, {}}, kForward, {4}}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) { return std::string(info.param.name); });

TEST_F(RoutinesTest, TypedFormsInterpolateWithoutClamping) {
    // Rises to 1.5 half way, settles at 1.
    Routines::Settings overshoot;
    // The middle key lies exactly on frame 1 of 2, so that frame has the factor 1.5. The float
    // then reads 15 on its way from 0 to 10, and the vector reads (3, 6, -3), beyond its target of
    // (2, 4, -2).
    overshoot.curve = sl::Curve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    std::vector<sl::Vec3> vectors;
    InFrame([&] {
        Routines::Lerp(host, 2 * kFrameF, 0.0f, 10.0f, Record(), nullptr, overshoot);
        Routines::Lerp(
            host, 2 * kFrameF, sl::Vec3(0, 0, 0), sl::Vec3(2, 4, -2), [&](sl::Vec3 v) { vectors.push_back(v); },
            nullptr, overshoot);
    });
    Frame(2);
    ExpectSamples(samples, {{0, 0}, {1, 15}, {2, 10}});
    ASSERT_EQ(vectors.size(), 3u);
    EXPECT_NEAR(vectors[1].x, 3, 1e-4);
    EXPECT_NEAR(vectors[1].y, 6, 1e-4);
    EXPECT_NEAR(vectors[1].z, -3, 1e-4);
    EXPECT_NEAR(vectors[2].y, 4, 1e-4);
}

TEST_F(RoutinesTest, InterpolationFollowsTheTimeScale) {
    // At half speed each frame adds half a frame of game time. The 4-frame routine therefore takes
    // 8 frames, and its first step is 0.125 instead of 0.25.
    world.time().SetTimeScale(0.5f);
    InFrame([&] { Routines::Lerp(host, 4 * kFrameF, Record(), RecordEnd()); });
    Frame(10);
    EXPECT_EQ(ends, std::vector<long long>{8});
    ASSERT_GE(samples.size(), 2u);
    EXPECT_NEAR(samples[1].value, 0.125f, 1e-4);

    samples.clear();
    ends.clear();
    world.time().SetTimeScale(1);
    InFrame([&] { Routines::Lerp(host, 4 * kFrameF, Record(), RecordEnd()); });
    Frame(1);
    // With one frame of four done, the value must stay at 0.25 however many frames pass. The three
    // frames after the scale returns to 1 complete the rest.
    world.time().SetTimeScale(0);
    Frame(20);
    EXPECT_TRUE(ends.empty()) << "halted while the time scale is 0";
    EXPECT_NEAR(samples.back().value, 0.25f, 1e-4);
    world.time().SetTimeScale(1);
    Frame(3);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_NEAR(samples.back().value, 1, 1e-4);
}

TEST_F(RoutinesTest, StartingAgainRestartsTheBody) {
    std::shared_ptr<RoutineItem> item;
    InFrame([&] { item = Routines::Lerp(host, 4 * kFrameF, Record(), RecordEnd()); });
    Frame(1);
    // The hook runs once inside the next frame, frame 2. Start drops the old body before it can
    // report 0.5 and reports 0 in that same frame, so the only end comes in frame 2 + 4 = 6.
    host->once = [&] { item->Start(); };
    Frame(6);
    ExpectSamples(samples, {{0, 0}, {1, .25f}, {2, 0}, {3, .25f}, {4, .5f}, {5, .75f}, {6, 1}});
    EXPECT_EQ(ends, std::vector<long long>{6});
}

// --- scale and colour ----------------------------------------------------------------------

TEST_F(RoutinesTest, ScaleToXZLeavesYAsOthersSetIt) {
    auto& t = host->transform();
    t.SetLocalScale({1, 1, 1});
    // Another writer changes y in each frame. A routine that wrote back the y it had read at its
    // start would undo this, so it has to leave the current y in place.
    host->onUpdate = [&] { t.SetLocalScale(Extensions::WithY(t.localScale(), 100.0f + static_cast<float>(Now()))); };
    InFrame([&] { Routines::ScaleTo(host, &t, {3, 9, 5}, 4 * kFrameF, Routines::Axis::XZ); });
    for (int i = 1; i <= 4; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(t.localScale().y, 100.0f + static_cast<float>(i)) << "frame " << i;
        // From 1 to 3 in four frames is 0.5 per frame, so frame 2 gives x = 2. For z, going from 1
        // to 5, it is 1 per frame and gives 3.
        EXPECT_NEAR(t.localScale().x, 1 + 2 * 0.25f * static_cast<float>(i), 1e-4) << "frame " << i;
        EXPECT_NEAR(t.localScale().z, 1 + 4 * 0.25f * static_cast<float>(i), 1e-4) << "frame " << i;
    }
}

struct AxisCase {
    // Kept as a plain number so that the table can also hold values outside the valid axes.
    int axis;
    sl::Vec3 expected;
};

class ScaleToAxis : public RoutinesTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(ScaleToAxis, ChangesOnlyTheChosenComponents) {
    auto& t = host->transform();
    t.SetLocalScale({1, 1, 1});
    // A duration of 0 applies the target inside the call, so no frame has to run.
    Routines::ScaleTo(host, &t, {2, 3, 4}, 0, static_cast<Routines::Axis>(GetParam().axis));
    EXPECT_EQ(t.localScale(), GetParam().expected);
}

// Numbers 0 to 2 change one component, 3 to 5 a pair, and 6 all three. With 7 and -1 nothing
// matches and the scale stays as it was.
INSTANTIATE_TEST_SUITE_P(Routines, ScaleToAxis,
                         ::testing::Values(AxisCase{0, {2, 1, 1}}, AxisCase{1, {1, 3, 1}}, AxisCase{2, {1, 1, 4}},
                                           AxisCase{3, {2, 3, 1}}, AxisCase{4, {2, 1, 4}}, AxisCase{5, {1, 3, 4}},
                                           AxisCase{6, {2, 3, 4}}, AxisCase{7, {1, 1, 1}}, AxisCase{-1, {1, 1, 1}}));

TEST_F(RoutinesTest, ChainedScaleToStartsFromTheScaleWhenBuilt) {
    auto& t = host->transform();
    t.SetLocalScale({1, 1, 1});
    // The start scale is read here, when the element is built, and the false keeps it from
    // starting by itself.
    auto item = Routines::ScaleTo(host, false, &t, {3, 3, 3}, 2 * kFrameF, Routines::Axis::ALL);
    t.SetLocalScale({5, 5, 5});
    InFrame([&] { item->Start(); });
    // The first step puts the scale back to the remembered 1, not the 5 set in between. One of two
    // frames later it is half way to 3, which is 2.
    EXPECT_EQ(t.localScale(), sl::Vec3(1, 1, 1));
    Frame();
    EXPECT_EQ(t.localScale(), sl::Vec3(2, 2, 2));
}

TEST_F(RoutinesTest, ChangeAlphaKeepsTheColourAndMovesAlpha) {
    auto& graphic = host->gameObject().AddComponent<sl::Graphic>();
    graphic.SetColor({0.2f, 0.4f, 0.6f, 1});
    bool ended = false;
    InFrame([&] { Routines::ChangeAlpha(host, 2 * kFrameF, &graphic, 0, [&] { ended = true; }); });
    Frame();
    // Alpha goes from its current 1 to 0 in two frames, so one frame leaves 0.5. Red, green and
    // blue must keep their values throughout.
    EXPECT_NEAR(graphic.color().a, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(graphic.color().g, 0.4f);
    Frame();
    EXPECT_EQ(graphic.color(), sl::Color(0.2f, 0.4f, 0.6f, 0));
    EXPECT_TRUE(ended);
}

// --- waits and repeats ---------------------------------------------------------------------

struct WaitCase {
    const char* name;
    // The marker is far below the real negative case of -1, which must still go through WaitAndDo.
    float seconds;  // < -10: DoAfterNextFrame
    long long frame;
};

class WaitTiming : public RoutinesTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTiming, RunsTheActionOnceInALaterFrame) {
    std::vector<long long> runs;
    InFrame([&] {
        const auto action = [&] { runs.push_back(Now()); };
        if (GetParam().seconds < -10) {
            Routines::DoAfterNextFrame(host, action);
        } else {
            Routines::WaitAndDo(host, GetParam().seconds, action);
        }
        EXPECT_TRUE(runs.empty()) << "never inside the starting call";
    });
    // Twice as long as the latest expected run in frame 30, so a second call would have time to
    // show up.
    Frame(60);
    EXPECT_EQ(runs, std::vector<long long>{GetParam().frame});
}

// At 60 frames per second, half a second is 30 frames. Zero and negative waits both end in the
// next frame.
INSTANTIATE_TEST_SUITE_P(Routines, WaitTiming,
                         ::testing::Values(WaitCase{"Zero", 0, 1}, WaitCase{"Negative", -1, 1},
                                           WaitCase{"HalfSecond", 0.5f, 30}, WaitCase{"NextFrame", -100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutinesTest, WaitAndDoWaitsGameTime) {
    // Half a second of game time at half speed takes a full second of frames, which is 60 and not
    // 30.
    world.time().SetTimeScale(0.5f);
    std::vector<long long> runs;
    InFrame([&] { Routines::WaitAndDo(host, 0.5f, [&] { runs.push_back(Now()); }); });
    Frame(100);
    EXPECT_EQ(runs, std::vector<long long>{60});
}

TEST_F(RoutinesTest, CountedRepeatWaitsBeforeEachCallAndEndsWithTheLast) {
    std::vector<std::pair<int, long long>> calls;
    InFrame([&] {
        Routines::Repeat(
            host, 3, 1.0f,
            [&](int i) {
                // The index counts from 0, and the end call below uses -1 as its mark in the same
                // list.
                calls.push_back({i, Now()});
            },
            [&] {
                calls.push_back({-1, Now()});
            });
    });
    // Runs well past frame 240, where a wrong fourth call would land. The end shares frame 180
    // with the last call and adds no further wait.
    Frame(400);
    EXPECT_EQ(calls, (std::vector<std::pair<int, long long>>{{0, 60}, {1, 120}, {2, 180}, {-1, 180}}));
}

TEST_F(RoutinesTest, CountedRepeatOfNothingEndsInsideTheCall) {
    int calls = 0;
    bool ended = false;
    // With a count of 0 the one-second interval is skipped too, so the end is reported before the
    // call returns.
    Routines::Repeat(
        host, 0, 1.0f, [&](int) { ++calls; }, [&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(calls, 0);
}

TEST_F(RoutinesTest, EndlessRepeatCallsFirstAndRunsUntilStopped) {
    std::vector<std::pair<int, long long>> calls;
    std::shared_ptr<RoutineItem> item;
    InFrame([&] {
        // Unlike the counted form, this one calls before its first wait, so the calls fall on
        // frames 0, 60, 120 and 180.
        item = Routines::Repeat(host, 1.0f, [&](int i) { calls.push_back({i, Now()}); });
        EXPECT_EQ(calls.size(), 1u) << "the first call comes inside the starting call";
    });
    Frame(200);
    EXPECT_EQ(calls, (std::vector<std::pair<int, long long>>{{0, 0}, {1, 60}, {2, 120}, {3, 180}}));
    item->Stop();
    // The next call would have come in frame 240, so these 200 frames would reveal a routine that
    // survived Stop.
    Frame(200);
    EXPECT_EQ(calls.size(), 4u);
}

// --- ownership -----------------------------------------------------------------------------

TEST_F(RoutinesTest, RoutineStopsForGoodWithItsHostsObject) {
    std::shared_ptr<RoutineItem> item;
    // An interval of 0 means one call per frame: one in the starting call and one in each of the
    // next two frames, which makes three.
    InFrame([&] { item = Routines::Repeat(host, 0.0f, [&](int) { samples.push_back({Now(), 0}); }); });
    Frame(2);
    ASSERT_EQ(samples.size(), 3u);
    host->gameObject().SetActive(false);
    // Checked without running a frame, because the stop must happen during the deactivation
    // itself.
    EXPECT_FALSE(item->IsRunning());
    host->gameObject().SetActive(true);
    Frame(5);
    EXPECT_EQ(samples.size(), 3u);

    // Nothing runs on an inactive host at all.
    host->gameObject().SetActive(false);
    bool ran = false;
    // With a duration of 0 the callback would otherwise run inside this call, so waiting a few
    // frames is not needed to see that it did not.
    Routines::Lerp(host, 0.0f, [&](float) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(RoutinesTest, DestroyedHostTakesItsRoutinesWithIt) {
    bool ran = false;
    // The shared handle keeps the item alive after its host is gone, so the calls further down
    // still have an object to work on.
    auto item = Routines::WaitAndDo(host, 0.1f, [&] { ran = true; });
    world.Destroy(&host->gameObject());
    // The wait of 0.1 seconds would be over after 6 frames.
    Frame(30);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(item->IsRunning());
    item->Stop();   // safe on a dead host
    item->Start();  // and runs nothing
    Frame(30);
    EXPECT_FALSE(ran);
}

TEST_F(RoutinesTest, AFireAndForgetRoutineRunsWithoutItsHandle) {
    bool ended = false;
    InFrame([&] {
        (void)Routines::Lerp(
            host, 3 * kFrameF, [](float) {}, [&] { ended = true; });
    });
    Frame(3);
    EXPECT_TRUE(ended);
}

// --- curves --------------------------------------------------------------------------------

TEST(RoutinesCurves, LinearIsIdentityAndEaseInOutIsSmoothstep) {
    const sl::Curve linear = Routines::LinearCurve();
    // The expected curve is 3f² - 2f³, which is 0 at 0, 0.5 at 0.5 and 1 at 1, with a slope of 0
    // at both ends.
    const sl::Curve ease = Routines::EaseInOutCurve();
    for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_NEAR(linear.Evaluate(f), f, 1e-6) << f;
        EXPECT_NEAR(ease.Evaluate(f), 3 * f * f - 2 * f * f * f, 1e-6) << f;
    }
    // Besides the sampled values, the shape itself is fixed: two keys with a slope of 1 between
    // them.
    ASSERT_EQ(linear.keys().size(), 2u);
    EXPECT_EQ(linear.keys()[0].outTangent, 1);
    EXPECT_EQ(linear.keys()[1].inTangent, 1);
}

}  // namespace
