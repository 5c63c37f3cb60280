/*
 * Tests how an animator plays clips, moves between states and calls component methods at a clip's
 * markers, and how a controller asset is loaded or refused. The receiver types register their
 * methods by name at file scope, so a marker in a fixture file can find them, and the main
 * receiver writes down a call with its argument and game time. Animator tests build a fighter from
 * anim/fighter.json and drive it either with world frames, which go through the game clock, or
 * with Advance, which takes an exact step. The tests of the controller loader need no world and
 * compare whole error messages.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/FKOffsetSolver.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

// One marker call as the receiver saw it. The argument is kept as text, so that int, float and
// string operations can share one list.
struct Call {
    std::string op;
    std::string arg;
    float at;  // game time of the call
};

// Offers a method for each argument form used here (int, float, string and none). They append to
// the same list, so a test can check the order across operations as well as the counts.
class AnimTestReceiver : public sl::Component {
public:
    std::vector<Call> calls;
    void AnimTestStep(int i) { calls.push_back({"Step", std::to_string(i), time().time()}); }
    // Keeps the number in tenths as a whole number, so the text compares exactly: 12.5 becomes
    // "125". Digits beyond the tenths are cut off.
    void AnimTestHit(float f) { calls.push_back({"Hit", std::to_string(static_cast<int>(f * 10)), time().time()}); }
    void AnimTestLabel(const std::string& s) {
        calls.push_back({"Label", s, time().time()});
        if (onLabel) onLabel(s);
    }
    // Optional hook that runs inside the marker call, after the call is recorded. It lets a test
    // change the animator while that animator is still in the middle of a step.
    std::function<void(const std::string&)> onLabel;
    void AnimTestEnd() { calls.push_back({"End", "", time().time()}); }
    size_t Count(const std::string& op) const {
        size_t n = 0;
        // The comparison adds 0 or 1.
        for (const auto& c : calls) n += c.op == op;
        return n;
    }
};
// Makes the component known by name to scene files. The event lines after it make the methods
// known to controller files, where an operation that is not registered is refused on load.
SL_REGISTER_COMPONENT(AnimTestReceiver);
SL_ANIMATION_EVENT(AnimTestReceiver, AnimTestStep);
SL_ANIMATION_EVENT(AnimTestReceiver, AnimTestHit);
SL_ANIMATION_EVENT(AnimTestReceiver, AnimTestLabel);
SL_ANIMATION_EVENT(AnimTestReceiver, AnimTestEnd);

// A second type offering one of the same operations, and one that fails.
class AnimTestOther : public sl::Component {
public:
    int ends = 0;
    void AnimTestEnd() { ++ends; }
};
// AnimTestEnd is now offered by two types under one name, so one marker can call both when they
// sit on the same object.
SL_ANIMATION_EVENT(AnimTestOther, AnimTestEnd);

class AnimTestThrower : public sl::Component {
public:
    void AnimTestHit(float) { throw std::runtime_error("no hit box"); }
};
SL_ANIMATION_EVENT(AnimTestThrower, AnimTestHit);

sl::WorldOptions FixtureOptions() {
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_FIXTURES_DIR;
    return o;
}

// SetUp gives an empty scene, and a test asks for the fighter itself, since one of them needs an
// object whose controller is refused.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : world(FixtureOptions()) {}
    void SetUp() override {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        ASSERT_NE(scene, nullptr);
    }
    // Sets spine and receiver for the test. The receiver sits on the same object as the animator
    // because markers do not reach components on children.
    sl::Animator& MakeFighter() {
        auto& o = scene->CreateGameObject("fighter");
        spine = &scene->CreateGameObject("Spine", &o.transform()).transform();
        receiver = &o.AddComponent<AnimTestReceiver>();
        auto& a = o.AddComponent<sl::Animator>();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return void and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(a.SetController("anim/fighter.json"));
        return a;
    }
    // Turns seconds into whole frames at 60 per second: 0.45 s is 27 frames. Rounding matters,
    // because a plain cast would lose a frame when the product lands just under a whole number.
    void Seconds(double s) { world.RunFrames(static_cast<int>(std::lround(s * 60.0))); }

    // Declared before world, so it is built first and destroyed last and is there for the world's
    // whole life.
    sl::LogCapture log;
    sl::World world;
    sl::Scene* scene = nullptr;
    sl::Transform* spine = nullptr;
    AnimTestReceiver* receiver = nullptr;
};

}  // namespace

// Idle is a 1 s loop with its marker at 0.5 s, so calls are due at 0.5, 1.5, 2.5 s and so on. The
// checks sit on both sides of those points: none at 0.45 s, one at 0.55 s, still one at 1.45 s and
// two at 1.55 s.
TEST_F(AnimatorTest, MarkerCallsItsOperationAtItsTimeOncePerPass) {
    auto& a = MakeFighter();
    EXPECT_EQ(a.currentStateName(), "Idle");
    Seconds(0.45);
    EXPECT_EQ(receiver->Count("Step"), 0u);
    Seconds(0.1);
    ASSERT_EQ(receiver->Count("Step"), 1u);
    EXPECT_EQ(receiver->calls[0].arg, "7");
    // The call is made in the frame that reaches the marker, so its time may be up to one frame
    // off.
    EXPECT_NEAR(receiver->calls[0].at, 0.5f, 1.0f / 60);
    Seconds(0.9);  // 1.45 s
    EXPECT_EQ(receiver->Count("Step"), 1u);
    Seconds(0.1);
    EXPECT_EQ(receiver->Count("Step"), 2u);
    Seconds(8.45);  // 10.0 s: passes 0..9 each fired once
    EXPECT_EQ(receiver->Count("Step"), 10u);
    // normalizedTime counts finished passes too and does not start over with each loop: 10 s of a
    // 1 s clip gives about 10.
    EXPECT_NEAR(a.normalizedTime(), 10.0f, 0.02f);
}

TEST_F(AnimatorTest, AnimatorRunsOnGameTime) {
    auto& a = MakeFighter();
    world.time().SetTimeScale(0.5f);
    // At half speed 0.9 s of frames move the clip by 0.45 s, short of the marker at 0.5 s. The
    // next 0.2 s bring it to 0.55 s, past the marker.
    Seconds(0.9);
    EXPECT_EQ(receiver->Count("Step"), 0u);
    Seconds(0.2);
    EXPECT_EQ(receiver->Count("Step"), 1u);
    world.time().SetTimeScale(0.0f);
    const float frozen = a.normalizedTime();
    // With a scale of 0 the frames still run but add no game time, so neither the place in the
    // clip nor the call count may change.
    Seconds(3.0);
    EXPECT_FLOAT_EQ(a.normalizedTime(), frozen);
    EXPECT_EQ(receiver->Count("Step"), 1u);
}

TEST_F(AnimatorTest, OneStepOverSeveralMarkersFiresThemInOrder) {
    auto& a = MakeFighter();
    a.Play("Attack");
    a.Advance(0.28f);  // passes the markers at 0.05, 0.15 and 0.25 (written out of order in the file)
    ASSERT_EQ(receiver->calls.size(), 3u);
    EXPECT_EQ(receiver->calls[0].arg, "first");
    EXPECT_EQ(receiver->calls[1].arg, "second");
    EXPECT_EQ(receiver->calls[2].arg, "third");
    // A long step over a looping clip fires the marker once for every pass it covers.
    a.Play("Idle");
    receiver->calls.clear();
    // Starting from 0, a step of 2.75 s passes 0.5, 1.5 and 2.5 s but not 3.5 s, so three calls
    // are due.
    a.Advance(2.75f);
    EXPECT_EQ(receiver->Count("Step"), 3u);
}

TEST_F(AnimatorTest, MarkersAtBothEndsOfALoopFireOncePerPass) {
    auto& a = MakeFighter();
    a.Play("Spin");
    a.Advance(0.0f);
    // Two steps of no length: the marker at time 0 fires once, although the clip stands on that
    // very point both times.
    a.Advance(0.0f);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0].arg, "start");
    // 1 s covers two passes of 0.5 s. Crossing from one pass to the next gives "end" and then
    // "start", and stopping exactly on a boundary already counts as the start of the next pass.
    // With the "start" from before, that makes five labels.
    a.Advance(1.0f);  // to the start of the third pass
    std::vector<std::string> labels;
    for (const auto& c : receiver->calls) labels.push_back(c.arg);
    EXPECT_EQ(labels, (std::vector<std::string>{"start", "end", "start", "end", "start"}));
}

TEST_F(AnimatorTest, SwitchedOffByAMarkerItFiresNoMore) {
    auto& a = MakeFighter();
    receiver->onLabel = [&](const std::string& s) {
        // This runs inside the marker call, while the step that made it still has later markers
        // ahead, so the step has to look at the animator's state again after a call returns.
        if (s == "first") a.SetEnabled(false);
    };
    a.Play("Attack");
    world.Tick(0.28);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0].arg, "first");
    // Sent elsewhere by a marker: the rest of the old clip's markers are dropped too.
    a.SetEnabled(true);
    receiver->calls.clear();
    receiver->onLabel = [&](const std::string& s) {
        if (s == "first") a.Play("Finisher");
    };
    a.Play("Attack");
    // The same three markers lie within this step, but Play has replaced the clip after the first,
    // so "second" and "third" no longer belong to what is playing.
    a.Advance(0.28f);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(a.currentStateName(), "Finisher");
}

TEST_F(AnimatorTest, TriggerMovesThroughItsTransitionAndIsConsumed) {
    auto& a = MakeFighter();
    Seconds(0.1);
    a.SetTrigger("Attack");
    // A trigger can be read like a bool: true while it waits, false once a transition has used it
    // up.
    EXPECT_TRUE(a.GetBool("Attack"));
    world.Tick(1.0 / 60);
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_FALSE(a.GetBool("Attack"));
    // No transition from any state into the state itself: a trigger set now waits.
    a.SetTrigger("Attack");
    Seconds(0.2);
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_TRUE(a.GetBool("Attack"));
    a.ResetTrigger("Attack");
    EXPECT_FALSE(a.GetBool("Attack"));
    // Unknown names and wrong kinds change nothing and warn once each.
    a.SetBool("Nope", true);
    a.SetBool("Nope", true);
    // IsMove is a Bool, so setting it as a float is refused and its value stays false.
    a.SetFloat("IsMove", 1.0f);
    EXPECT_FALSE(a.GetBool("IsMove"));
    // Three bad calls but two warnings: the repeat of "Nope" is silent, and IsMove gets one of its
    // own.
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 2u);
}

TEST_F(AnimatorTest, EndOfClipTransitionAfterTheEndMarker) {
    auto& a = MakeFighter();
    a.SetTrigger("Attack");
    world.Tick(1.0 / 60);
    ASSERT_EQ(a.currentStateName(), "Attack");
    // About 0.5 s into the 0.6 s clip: the hit marker has passed, but neither the end marker nor
    // the transition is due.
    Seconds(0.5);
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_EQ(receiver->Count("Hit"), 1u);
    // The marker's argument 12.5, written down in tenths.
    EXPECT_EQ(receiver->calls.back().arg, "125");
    EXPECT_EQ(receiver->Count("End"), 0u);
    // Takes the clip from about 0.5 s past its end at 0.6 s. The end marker must fire before the
    // transition leaves the state, or it would be lost.
    Seconds(0.15);
    EXPECT_EQ(receiver->Count("End"), 1u);
    EXPECT_EQ(a.currentStateName(), "Idle");
    Seconds(1.0);
    EXPECT_EQ(receiver->Count("End"), 1u);
    EXPECT_EQ(receiver->Count("Hit"), 1u);
}

TEST_F(AnimatorTest, ExitTimeWithConditionLeavesMidClip) {
    auto& a = MakeFighter();
    // Setting Combo ahead of time does not cut the attack short, because the transition to
    // Finisher waits for its exit time as well as for the condition.
    a.SetInteger("Combo", 3);
    a.SetTrigger("Attack");
    world.Tick(1.0 / 60);
    // 0.25 s is still short of the halfway point at 0.3 s; the next 0.1 s take the clip to about
    // 0.35 s.
    Seconds(0.25);
    EXPECT_EQ(a.currentStateName(), "Attack");
    Seconds(0.1);  // past half of the 0.6 s clip
    EXPECT_EQ(a.currentStateName(), "Finisher");
    // The end marker belongs to the second half of Attack, which was left before it got there.
    EXPECT_EQ(receiver->Count("End"), 0u);
    // The state's speed of 2 plays its 1 s clip in half a second.
    const float before = a.normalizedTime();
    a.Advance(0.25f);
    EXPECT_NEAR(a.normalizedTime() - before, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, CrossFadeAndBlendTreeEventsFollowTheHeaviestClip) {
    auto& a = MakeFighter();
    a.SetBool("IsMove", true);
    world.Tick(1.0 / 60);
    EXPECT_TRUE(a.IsInTransition());
    // While a fade runs, the old state is still the current one and the target is reported as the
    // next. The target becomes current once the fade is over.
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(a.nextStateName(), "Run");
    Seconds(0.25);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.currentStateName(), "Run");
    // Starts Run again from the beginning, so the passes counted below are whole ones.
    a.Play("Run");
    receiver->calls.clear();
    a.SetFloat("MoveType", 0.0f);
    a.Advance(1.0f);  // two passes of the 0.5 s jog
    EXPECT_EQ(receiver->Count("Step"), 2u);
    // The argument tells which clip fired: "1" comes from the jog and "2" from the sprint.
    EXPECT_EQ(receiver->calls.back().arg, "1");
    a.SetFloat("MoveType", 0.8f);  // mostly sprint: a pass takes 0.2 * 0.5 + 0.8 * 0.4 = 0.42 s
    EXPECT_NEAR(a.currentClipLength(), 0.42f, 1e-5f);
    receiver->calls.clear();
    // Two blended passes, 2 * 0.42 = 0.84 s. The jog has a marker too but carries less weight, so
    // two calls are due and not four.
    a.Advance(0.84f);
    EXPECT_EQ(receiver->Count("Step"), 2u);
    EXPECT_EQ(receiver->calls.back().arg, "2");
    a.SetBool("IsMove", false);
    world.Tick(1.0 / 60);
    // The way back is complete after one frame, unlike the fade on the way in.
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, DisabledAnimatorNeitherAdvancesNorFires) {
    auto& a = MakeFighter();
    Seconds(0.25);
    a.SetEnabled(false);
    const float at = a.normalizedTime();
    // The trigger is stored while the animator is off, but nothing acts on it. It is still waiting
    // at the end of the test, where the first active frame uses it to enter Attack.
    a.SetTrigger("Attack");
    Seconds(3.0);
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_FLOAT_EQ(a.normalizedTime(), at);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // An inactive object is the same.
    a.SetEnabled(true);
    // No frame has run since the animator was switched on again, so the trigger is still unused
    // when the object goes inactive.
    a.gameObject().SetActive(false);
    Seconds(3.0);
    EXPECT_TRUE(receiver->calls.empty());
    a.gameObject().SetActive(true);
    world.Tick(1.0 / 60);
    EXPECT_EQ(a.currentStateName(), "Attack");
}

TEST_F(AnimatorTest, MarkerReachesEveryEnabledReceiverOnTheObjectOnly) {
    auto& a = MakeFighter();
    auto& other = a.gameObject().AddComponent<AnimTestOther>();
    auto& disabled = a.gameObject().AddComponent<AnimTestOther>();
    disabled.SetEnabled(false);
    auto& child = scene->CreateGameObject("child", &a.transform());
    auto& childOther = child.AddComponent<AnimTestOther>();
    a.gameObject().AddComponent<AnimTestThrower>();
    a.Play("Attack");
    // One step over the whole 0.6 s clip, so the hit marker and the later end marker both fire in
    // it. The end calls show that the exception at the hit did not stop the rest of the step.
    a.Advance(0.7f);
    EXPECT_EQ(receiver->Count("End"), 1u);
    EXPECT_EQ(receiver->Count("Hit"), 1u);  // the thrower failed after it; the frame went on
    EXPECT_EQ(other.ends, 1);
    EXPECT_EQ(disabled.ends, 0);
    EXPECT_EQ(childOther.ends, 0);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "AnimTestHit: no hit box"));
}

TEST_F(AnimatorTest, ClipBonesArePosedAndFKOffsetsBendOnlyTheDrawnPose) {
    auto& a = MakeFighter();
    auto& hand = scene->CreateGameObject("Hand", spine);
    hand.transform().SetLocalPosition(sl::Vec3(0, 1, 0));
    Seconds(0.5);  // the keyed pitch peaks at 0.5 s
    float pitch = sl::EulerFromQuat(spine->localRotation()).x;
    // Euler angles may come back as 330 instead of -30, so values above 180 are brought down
    // before the comparison.
    if (pitch > 180) pitch -= 360;
    EXPECT_NEAR(pitch, -30.0f, 0.5f);

    auto& solver = a.gameObject().AddComponent<sl::FKOffsetSolver>();
    // Creates the entry for Spine, which is then edited directly as offsets[0].
    solver.SetOffset("Spine", sl::Vec3(0, 0, 0));
    a.SetEnabled(false);  // hold the pose still
    // The identity rotation, w first: the spine stands straight, so the offset alone decides where
    // the hand goes.
    spine->SetLocalRotation(sl::Quat(1, 0, 0, 0));
    // A turn of -90 degrees about z takes the hand's (0, 1, 0) to (1, 0, 0).
    solver.offsets[0].rotationOffset = sl::Vec3(0, 0, -90);  // roll the spine to the right
    auto& pose = world.System<sl::FKPose>();
    // The point (0, 0, 0, 1) is the hand's own origin, so the product is where the hand is drawn
    // in the world.
    const sl::Vec3 handAt = sl::Vec3(pose.PosedLocalToWorld(hand.transform()) * sl::Vec4(0, 0, 0, 1));
    // The hand, 1 up the spine, swings over to the right.
    EXPECT_NEAR(handAt.x, 1.0f, 1e-4f);
    EXPECT_NEAR(handAt.y, 0.0f, 1e-4f);
    EXPECT_EQ(hand.transform().position(), sl::Vec3(0, 1, 0));  // the transforms keep the plain pose
    solver.SetEnabled(false);
    // With the solver off, the same question must give the plain pose again, with no offset left
    // over from the earlier call.
    const sl::Vec3 plain = sl::Vec3(pose.PosedLocalToWorld(hand.transform()) * sl::Vec4(0, 0, 0, 1));
    EXPECT_NEAR(plain.x, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, RefusedAssetStopsWithOneLine) {
    auto& o = scene->CreateGameObject("bad");
    auto& a = o.AddComponent<sl::Animator>();
    EXPECT_FALSE(a.SetController("anim/bad_parameter.json"));
    EXPECT_TRUE(world.hasFatal());
    EXPECT_EQ(world.fatalMessage(),
              "anim/bad_parameter.json: transitions[0].conditions[0].parameter: unknown parameter \"Jumpp\"");
    // A refused file must give one error line in all, not one from the loader and another from the
    // animator.
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u);
    // The animator stays inert and quiet.
    a.SetTrigger("Jump");
    world.Tick(1.0 / 60);
    EXPECT_EQ(a.currentStateName(), "");
}

TEST(AnimatorScene, SceneFileSetsControllerSpeedAndOffsets) {
    sl::LogCapture log;
    sl::World world(FixtureOptions());
    world.scenes().SetBuildList({{"animated", "anim/animated_scene.json", nullptr}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    ASSERT_NE(scene, nullptr);
    auto* model = scene->Find("Model");
    auto* a = model->GetComponent<sl::Animator>();
    auto* solver = model->GetComponent<sl::FKOffsetSolver>();
    ASSERT_NE(a->controllerAsset(), nullptr);
    EXPECT_FLOAT_EQ(a->speed, 2.0f);
    EXPECT_EQ(solver->GetOffset("Spine"), sl::Vec3(0, 0, 15));
    // The bone was found by its name and is the Spine object below this very model.
    EXPECT_EQ(solver->BoneTransform(0), &scene->Find("Model/Spine")->transform());
    // 18 / 60 = 0.3 s of frames become 0.6 s of clip, short of the next marker at 1.5 s, so one
    // call is due.
    world.RunFrames(18);  // 0.3 s at double speed: past the Idle marker at 0.5 s
    EXPECT_EQ(model->GetComponent<AnimTestReceiver>()->Count("Step"), 1u);
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
}

TEST(AnimatorControllerLoad, UnknownOperationIsRefusedWithItsPlace) {
    std::string error;
    auto asset =
        sl::AnimatorController::Load(STOMPLINE_FIXTURES_DIR "/anim/bad_operation.json", "bad_operation.json", &error);
    EXPECT_EQ(asset, nullptr);
    // The message begins with the second argument of Load, the short name, and not with the full
    // path that was read.
    EXPECT_EQ(error,
              "bad_operation.json: states[\"Attack\"].clip.events[0].operation: unknown operation \"NoSuchOperation\"");
}

TEST(AnimatorControllerLoad, FaultsNameTheirPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The rows hold entire messages, so a change of wording fails here; "f" is the source name
    // passed to Parse. The row with "lenght" also has a valid length, so what gets reported is the
    // unknown field and not a missing one.
    const Case cases[] = {
        {R"({"states": []})", "f: states: at least one state is needed"},
        {R"({"states": [{"name": "A", "clip": {"length": 1}}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "f: transitions[0].to: unknown state \"B\""},
        {R"({"parameters": [{"name": "F", "type": "Float"}], "states": [{"name": "A", "clip": {"length": 1}}],
             "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "F", "mode": "If"}]}]})",
         "f: transitions[0].conditions[0].mode: mode \"If\" does not suit parameter \"F\""},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 1.5, "operation": "AnimTestEnd"}]}}]})",
         "f: states[\"A\"].clip.events[0].time: lies outside the clip (0 to 1)"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "lenght": 2}}]})",
         "f: states[\"A\"].clip.lenght: unknown field"},
        {R"({"parameters": [{"name": "P", "type": "Vector"}], "states": [{"name": "A", "clip": {"length": 1}}]})",
         "f: parameters[0].type: unknown type \"Vector\" (Float, Int, Bool or Trigger)"},
        {R"({"states": [{"name": "A", "clip": {"length": 1}}], "transitions": [{"from": "Any", "to": "A"}]})",
         "f: transitions[0]: needs a condition or an exit time"},
        {R"({"states": [{"name": "A", "blend": {"parameter": "Nope", "clips": []}}]})",
         "f: states[\"A\"].blend.parameter: unknown parameter \"Nope\""},
        {R"({"states": [{"name": "A", "clip": {"loop": true}}]})", "f: states[\"A\"].clip.length: missing"},
        {R"({"generated": 1, "states": [{"name": "A", "clip": {"length": 1}}]})",
         "f: generated: expected a string, got a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        // nlohmann's parse throws on malformed text, so a row has to be well-formed JSON and its
        // fault must lie in the content.
        EXPECT_EQ(sl::AnimatorController::Parse(nlohmann::json::parse(c.json), "f", &error), nullptr) << c.json;
        EXPECT_EQ(error, c.error);
    }
}

// Reads an asset from the content folder and not a fixture, so a change of format that this
// content does not follow shows up here.
TEST(AnimatorControllerLoad, ExampleContentAssetLoads) {
    std::string error;
    auto asset = sl::AnimatorController::Load(STOMPLINE_CONTENT_DIR "/animators/Example.json", "Example.json", &error);
    ASSERT_NE(asset, nullptr) << error;
    // defaultState is an index into states; the cast turns it into the unsigned type the vector
    // expects.
    EXPECT_EQ(asset->states[static_cast<size_t>(asset->defaultState)].name, "Idle");
    // FindParameter gives an index, so 0 is a hit as well.
    EXPECT_GE(asset->FindParameter("IsMove"), 0);
}
