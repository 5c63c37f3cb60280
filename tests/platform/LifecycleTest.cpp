/*
 * Drives a real world one Tick at a time and checks the order in which components hear their
 * callbacks, from creation to destruction. Scenes come from a fixture file or are built in code;
 * the probes write into the shared call list, which tests clear just before the step they examine.
 * Changes such as Destroy or an additive load are requested in the middle of a frame and take
 * effect at its end or later, so most tests look both before and after a Tick. The later tests
 * cover routines, throwing callbacks and references that outlive their target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineProbes.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

using probes::Calls;
using probes::IndexOf;
using probes::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Loads one fixture scene as the only entry of the build list. The call list is cleared just
// before the load, so afterwards it holds exactly what the load itself caused.
struct FileScene {
    explicit FileScene(const std::string& file)
        : world([] {
              sl::WorldOptions o;
              o.contentDir = probes::FixturePath("engine");
              return o;
          }()) {
        world.scenes().SetBuildList({{"scene", file, nullptr}});
        Calls().clear();
        scene = world.scenes().LoadScene(0);
    }
    // Gives null both when the path leads nowhere and when the object has no Recorder. Inactive
    // objects are found as well, which the Sleeper checks need.
    Recorder* Get(const std::string& path) const {
        sl::GameObject* o = scene->Find(path);
        return o ? o->GetComponent<Recorder>() : nullptr;
    }
    sl::World world;
    sl::Scene* scene = nullptr;
};

// Together with FirstIndexOfSuffix this compares whole phases, whatever the labels: if the last
// ".Awake" comes before the first ".Start", no Awake ran after a Start. Both return -1 when
// nothing matches.
int LastIndexOfSuffix(const std::string& suffix) {
    int last = -1;
    for (size_t i = 0; i < Calls().size(); ++i) {
        if (Calls()[i].ends_with(suffix)) last = static_cast<int>(i);
    }
    return last;
}

int FirstIndexOfSuffix(const std::string& suffix) {
    for (size_t i = 0; i < Calls().size(); ++i) {
        if (Calls()[i].ends_with(suffix)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

TEST(Lifecycle, StartRunsAfterEveryAwakeOfTheLoadAndBeforeTheFirstFrame) {
    FileScene s("scenes/lifecycle.json");
    ASSERT_NE(s.scene, nullptr);
    // Nothing starts inside the load itself.
    EXPECT_EQ(FirstIndexOfSuffix(".Start"), -1);
    // Awake and OnEnable run in pairs, object by object, with child B right after its parent A.
    // Muted is a disabled component on an active object: it wakes but is not enabled. Sleeper is
    // inactive and does not appear at all.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                                 "C.OnEnable", "Muted.Awake"}));
    // References across the file are resolved before any creation call, even to later objects.
    EXPECT_EQ(s.Get("A")->peerAtAwake, "C");
    // A and C refer to each other, so one of the two references has to point at an object that has
    // not woken yet.
    EXPECT_EQ(s.Get("C")->peerAtAwake, "A");

    s.world.Tick(kFrame);
    EXPECT_LT(LastIndexOfSuffix(".Awake"), FirstIndexOfSuffix(".Start"));
    EXPECT_NE(IndexOf("A.Start"), -1);
    EXPECT_NE(IndexOf("B.Start"), -1);
    EXPECT_NE(IndexOf("C.Start"), -1);
    for (const char* path : {"A", "A/B", "C"}) EXPECT_EQ(s.Get(path)->updates, 1) << path;
    // Inactive objects and disabled components get no frame calls and no start.
    EXPECT_EQ(IndexOf("Sleeper.Awake"), -1);
    EXPECT_EQ(IndexOf("Muted.Start"), -1);
    // Get finds the disabled component too, so its counter can be read although it never ran.
    EXPECT_EQ(s.Get("Muted")->updates, 0);
}

TEST(Lifecycle, InactiveObjectWakesWhenActivatedAndStartsBeforeItsFirstFrame) {
    FileScene s("scenes/lifecycle.json");
    s.world.Tick(kFrame);
    Calls().clear();
    sl::GameObject* sleeper = s.scene->Find("Sleeper");
    ASSERT_NE(sleeper, nullptr);
    sleeper->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable"}));
    s.world.Tick(kFrame);
    // Index 2 puts Start directly after the two calls made by SetActive, with nothing in between.
    EXPECT_EQ(IndexOf("Sleeper.Start"), 2);
    EXPECT_EQ(s.Get("Sleeper")->updates, 1);

    // A disabled component was created with its object; enabling it runs OnEnable, then Start.
    Recorder* muted = s.Get("Muted");
    Calls().clear();
    muted->SetEnabled(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Muted.OnEnable"}));
    s.world.Tick(kFrame);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Muted.OnEnable", "Muted.Start"}));
    EXPECT_EQ(muted->updates, 1);

    // Deactivating a parent disables its children; Awake and Start never run twice.
    Calls().clear();
    Recorder* b = s.Get("A/B");
    // B has already run in earlier frames, so later checks compare with this count instead of with
    // zero.
    const int updates = b->updates;
    s.scene->Find("A")->SetActive(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.OnDisable", "B.OnDisable"}));
    s.world.Tick(kFrame);
    EXPECT_EQ(b->updates, updates);
    s.scene->Find("A")->SetActive(true);
    s.world.Tick(kFrame);
    // Coming back gives only OnEnable; a second Awake or Start would show up in this list.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.OnDisable", "B.OnDisable", "A.OnEnable", "B.OnEnable"}));
    EXPECT_EQ(b->updates, updates + 1);
}

namespace {
// Writes every step of one frame into the call list.
class FrameProbe : public sl::Component {
public:
    // While false, the per-frame callbacks write nothing and Update requests nothing, so the test
    // can first run warm-up frames. Start is recorded regardless.
    bool armed = false;
    sl::GameObject* victim = nullptr;
    void Start() override { Calls().push_back("Start"); }
    void FixedUpdate() override {
        if (armed) Calls().push_back("FixedUpdate");
    }
    void Update() override {
        if (!armed) return;
        Calls().push_back("Update");
        // The routine runs up to its first co_await inside this call, which is why
        // RoutineFirstStep lands between Update and LateUpdate.
        StartRoutine(Steps());
        // Only a request: the victim's OnDestroy comes after the EndOfFrame step of the routine.
        world().Destroy(victim);
        // Index 1 is the "level" entry of the test's build list. The callback is not due in this
        // frame, so LoadCompleted must be missing from the first list.
        world().scenes().LoadSceneAsync(1).OnCompleted([] { Calls().push_back("LoadCompleted"); });
    }
    void LateUpdate() override {
        if (armed) Calls().push_back("LateUpdate");
    }
    sl::Routine Steps() {
        Calls().push_back("RoutineFirstStep");
        co_await sl::EndOfFrame();
        Calls().push_back("EndOfFrame");
        co_await sl::NextFrame();
        Calls().push_back("RoutineNextFrame");
    }
};
class Victim : public sl::Component {
public:
    void OnDestroy() override { Calls().push_back("OnDestroy"); }
};
}  // namespace

TEST(Lifecycle, OneFrameRunsItsStepsInTheDocumentedOrder) {
    sl::WorldOptions o;
    o.contentDir = probes::FixturePath("engine");
    sl::World world(o);
    world.scenes().SetBuildList({{"services", "",
                                  [](sl::Scene& s) {
                                      s.CreateGameObject("Probe").AddComponent<FrameProbe>();
                                      s.CreateGameObject("Victim").AddComponent<Victim>();
                                  }},
                                 {"level", "scenes/level.json", nullptr}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    auto* probe = scene->Find("Probe")->GetComponent<FrameProbe>();
    // Set from outside because both objects are made by the same scene builder; it must be in
    // place before the probe is armed, as Update hands it to Destroy.
    probe->victim = scene->Find("Victim");
    Calls().clear();
    world.Tick(kFrame);
    EXPECT_EQ(Calls().front(), "Start");
    world.RunFrames(5);  // the fixed step accumulator now sits mid-step
    probe->armed = true;
    Calls().clear();
    // 1/30 s of game time guarantees one fixed step in this frame.
    world.Tick(2 * kFrame);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"FixedUpdate", "Update", "RoutineFirstStep", "LateUpdate",
                                                 "EndOfFrame", "OnDestroy"}));
    // Left armed, the probe would start another routine and another load in the next frame and
    // blur what follows from the first.
    probe->armed = false;
    Calls().clear();
    world.Tick(kFrame);
    // The additive load asked for last frame completes at the end of this one, after the routines.
    ASSERT_GE(Calls().size(), 2u);
    EXPECT_EQ(Calls().front(), "RoutineNextFrame");
    EXPECT_EQ(Calls().back(), "LoadCompleted");
    EXPECT_LT(IndexOf("Track.Awake"), IndexOf("LoadCompleted"));
}

TEST(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    probes::CodeScene s;
    Recorder& parent = s.Add("Parent");
    Recorder& child = s.Add("Child", &parent.transform());
    Recorder& other = s.Add("Other");
    s.world.Tick(kFrame);
    // These references watch an object, a component and a transform, since each of them has to
    // read empty once its target is gone.
    sl::Ref<sl::GameObject> parentObject(&parent.gameObject());
    sl::Ref<Recorder> childRef(&child);
    sl::Ref<sl::Transform> childTransform(&child.transform());
    Calls().clear();

    s.world.Destroy(&parent.gameObject());
    // Destroy itself calls nothing; even OnDisable waits for the end of the frame.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(parentObject && childRef && childTransform);  // still there until the frame ends
    EXPECT_EQ(s.scene->Find("Parent"), nullptr);              // but no longer found
    s.world.Tick(kFrame);
    // The whole tree is disabled first, then destroyed, parent before child in both passes. An
    // OnDestroy can therefore count on its relatives being disabled already.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Parent.OnDisable", "Child.OnDisable", "Parent.OnDestroy", "Child.OnDestroy"}));
    EXPECT_FALSE(parentObject);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(s.scene->objectCount(), 1u);
    // One update in each of the two frames: the destruction of its neighbours did not cost Other a
    // frame.
    EXPECT_EQ(other.updates, 2);

    // Destroying twice in a frame is one destruction.
    Calls().clear();
    s.world.Destroy(&other.gameObject());
    s.world.Destroy(&other.gameObject());
    s.world.Tick(kFrame);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Other.OnDisable", "Other.OnDestroy"}));
    EXPECT_EQ(s.scene->objectCount(), 0u);
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
    probes::CodeScene s;
    Recorder& r = s.Add("Holder");
    s.world.Tick(kFrame);
    sl::Ref<Recorder> ref(&r);
    Calls().clear();
    s.world.Destroy(&r);
    s.world.Tick(kFrame);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Holder.OnDisable", "Holder.OnDestroy"}));
    EXPECT_FALSE(ref);
    sl::GameObject* holder = s.scene->Find("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetComponent<Recorder>(), nullptr);
    // With its only component gone the object stays in the scene, empty.
    EXPECT_TRUE(holder->components().empty());
}

namespace {
// Asks for the next object's destruction from inside its own OnDestroy, so requests arrive while
// the end-of-frame destruction is already running.
class Chain : public sl::Component {
public:
    sl::GameObject* next = nullptr;
    void OnDestroy() override {
        Calls().push_back(gameObject().name() + ".OnDestroy");
        if (next) world().Destroy(next);
    }
};
}  // namespace

TEST(Lifecycle, ObjectsDestroyedFromOnDestroyGoInTheSameFrame) {
    probes::CodeScene s;
    auto& a = s.scene->CreateGameObject("a").AddComponent<Chain>();
    auto& b = s.scene->CreateGameObject("b").AddComponent<Chain>();
    s.scene->CreateGameObject("c").AddComponent<Chain>();
    a.next = &b.gameObject();
    // c keeps a null next, which ends the chain.
    b.next = s.scene->Find("c");
    Calls().clear();
    s.world.Destroy(&a.gameObject());
    s.world.Tick(kFrame);
    // A single Tick clears all three: the world has to go on until no new requests come in, rather
    // than leave b and c for later frames.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(s.scene->objectCount(), 0u);
}

namespace {
// Adds a component to its own object in the middle of Update, then samples in LateUpdate whether
// the newcomer has already had frame calls.
class Spawner : public sl::Component {
public:
    Recorder* spawned = nullptr;
    int lateAtSpawnFrame = -1;
    void Update() override {
        // Without this guard a new Recorder would be added each frame and the pointer would move
        // on to the latest one.
        if (spawned) return;
        spawned = &gameObject().AddComponent<Recorder>();
        spawned->label = "Spawned";
    }
    void LateUpdate() override {
        // Taken once, in the frame of the spawning; -1 means not sampled yet, so the 0 expected by
        // the test is a real reading.
        if (spawned && lateAtSpawnFrame < 0) lateAtSpawnFrame = spawned->lateUpdates;
    }
};
}  // namespace

TEST(Lifecycle, ComponentAddedDuringAFrameStartsBeforeItsOwnFirstFrame) {
    probes::CodeScene s;
    auto& spawner = s.scene->CreateGameObject("Spawner").AddComponent<Spawner>();
    Calls().clear();
    s.world.Tick(kFrame);
    ASSERT_NE(spawner.spawned, nullptr);
    // Created (label set after creation in code, hence the bare name) but not started.
    EXPECT_EQ(Calls(), (std::vector<std::string>{".Awake", ".OnEnable"}));
    EXPECT_EQ(spawner.lateAtSpawnFrame, 0);
    EXPECT_EQ(spawner.spawned->updates, 0);
    s.world.Tick(kFrame);
    // Start is the last entry because logFrames is off: the update that follows it raises the
    // counter but writes nothing.
    EXPECT_EQ(Calls().back(), "Spawned.Start");
    EXPECT_EQ(spawner.spawned->updates, 1);
}

namespace {
// Waits before counting, so n is the number of frames in which the routine was resumed. The
// counter is held by reference and has to outlive the routine.
sl::Routine CountFrames(int& n) {
    for (;;) {
        co_await sl::NextFrame();
        ++n;
    }
}
}  // namespace

TEST(Lifecycle, RoutinesStopForGoodWithTheirHost) {
    probes::CodeScene s;
    Recorder& deactivated = s.Add("Deactivated");
    Recorder& parentOff = s.Add("ParentOff");
    Recorder& underParent = s.Add("UnderParent", &parentOff.transform());
    Recorder& destroyed = s.Add("Destroyed");
    Recorder& componentGone = s.Add("ComponentGone");
    Recorder& disabled = s.Add("Disabled");
    int n[6] = {};
    // The order sets the meaning of the n indexes below: n[1] belongs to the child of the
    // deactivated parent and n[5] to that parent itself.
    Recorder* hosts[6] = {&deactivated, &underParent, &destroyed, &componentGone, &disabled, &parentOff};
    for (int i = 0; i < 6; ++i) hosts[i]->StartRoutine(CountFrames(n[i]));
    s.world.RunFrames(3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(n[i], 3) << i;

    deactivated.gameObject().SetActive(false);
    parentOff.gameObject().SetActive(false);
    s.world.Destroy(&destroyed.gameObject());
    s.world.Destroy(&componentGone);
    disabled.SetEnabled(false);  // a disabled component keeps its routines; only its object's state counts
    s.world.RunFrames(3);
    deactivated.gameObject().SetActive(true);
    parentOff.gameObject().SetActive(true);
    s.world.RunFrames(3);
    EXPECT_EQ(n[0], 3);  // reactivation does not bring it back
    EXPECT_EQ(n[1], 3);  // the child of a deactivated parent stopped too
    // Destruction is deferred: the routine still runs in the frame whose end destroys its host.
    EXPECT_EQ(n[2], 4);
    EXPECT_EQ(n[3], 4);
    // Never interrupted: 3 frames before the changes, 3 during them and 3 after give 9.
    EXPECT_EQ(n[4], 9);
    EXPECT_EQ(n[5], 3);
    // An inactive host starts nothing.
    deactivated.gameObject().SetActive(false);
    int never = 0;
    // The returned handle tests false when nothing was started.
    EXPECT_FALSE(deactivated.StartRoutine(CountFrames(never)));
    s.world.RunFrames(2);
    EXPECT_EQ(never, 0);
    // The one left is the routine on the disabled component; the other five are gone from the
    // scheduler, not merely paused.
    EXPECT_EQ(s.world.routines().RunningCount(), 1u);
}

// The parameter is the name of the callback that throws, in the spelling Thrower compares with.
class LifecycleExceptions : public ::testing::TestWithParam<const char*> {};

TEST_P(LifecycleExceptions, AreCaughtAndLoggedWithObjectAndComponentAndTheFrameGoesOn) {
    const std::string callback = GetParam();
    // Declared before the scene, so it captures from the building of the world until after the
    // world is torn down.
    sl::LogCapture log;
    probes::CodeScene s;
    Recorder& bystander = s.Add("Bystander");
    sl::GameObject& parent = s.scene->CreateGameObject("Bad");
    sl::GameObject& bad = s.scene->CreateGameObject("Child", &parent.transform());
    // Inactive while being set up: AddComponent on an active object would run Awake at once,
    // before the name of the throwing callback is known.
    bad.SetActive(false);
    bad.AddComponent<probes::Thrower>().in = callback;
    bad.AddComponent<Recorder>().label = "Sibling";
    bad.SetActive(true);
    s.world.RunFrames(3);
    s.world.Destroy(&bad);
    s.world.RunFrames(2);
    // 3 frames before the destruction and 2 after; an exception escaping from a callback would
    // have cut this short.
    EXPECT_EQ(bystander.updates, 5);
    // Per-frame callbacks fail in each of the 3 frames and in the frame whose end destroys the object.
    ASSERT_EQ(log.Count(sl::LogLevel::Error), callback == "Update" || callback == "LateUpdate" ? 4u : 1u);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "Bad/Child (ProbeThrower)." + callback + ": boom in " + callback))
        << log.entries().front().text;
    // The other component of the same object was not held up.
    EXPECT_NE(IndexOf("Sibling.Start"), -1);
    EXPECT_NE(IndexOf("Sibling.OnDestroy"), -1);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, LifecycleExceptions,
                         ::testing::Values("Awake", "Start", "Update", "LateUpdate", "OnDestroy"));

TEST(Lifecycle, RefToAnInterfaceReadsEmptyOnceTheComponentIsGone) {
    struct Damageable {
        virtual ~Damageable() = default;
        virtual int Health() const = 0;
    };
    // The interface does not derive from Component, so the reference has to learn of the
    // component's end without any help from Damageable.
    struct Crate : sl::Component, Damageable {
        int Health() const override { return 3; }
    };
    probes::CodeScene s;
    auto& crate = s.scene->CreateGameObject("Crate").AddComponent<Crate>();
    // As a second base, Damageable need not sit at the same address as the component, so the
    // reference cannot rely on the two pointers being equal.
    sl::Ref<Damageable> ref(static_cast<Damageable*>(&crate));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Health(), 3);
    s.world.Destroy(&crate.gameObject());
    s.world.Tick(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
}
