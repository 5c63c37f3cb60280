#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "PhysicsStage.h"

using namespace physics_test;

namespace {

// A kinematic body carrying a trigger sphere of radius 0.5, moved by its transform like the runner.
struct Runner {
    // Both pointers refer to things that live in the stage, so neither may be used once the stage
    // is gone or the object has been destroyed.
    sl::GameObject* object;
    Recorder* rec;
};

// Builds the moving side of most tests: a kinematic body, a trigger sphere and one Recorder on the
// same object. The pointers come from references returned by the stage, so nothing here has to be
// freed.
Runner MakeRunner(Stage& s, const Vec3& at) {
    sl::GameObject& o = s.Object("runner", at);
    s.Body(o, true);
    s.Sphere(o, 0.5f, true);
    return {&o, &s.Rec(o)};
}

}  // namespace

// The sphere's radius of 0.5 and the box's half size of 0.5 make the two meet when their centres
// are closer than 1. With the item at z 5 the overlap therefore lies between 4 and 6, whichever
// side the runner comes from.
TEST(PhysicsTrigger, BeginsOncePerEntryAndAgainAfterLeavingAndComingBack) {
    sl::LogCapture log;
    Stage s;
    Runner runner = MakeRunner(s, Vec3(0, 0, 0));
    sl::GameObject& item = s.Object("item", Vec3(0, 0, 5));
    s.Box(item, Vec3(1), true);
    Recorder& itemRec = s.Rec(item);
    std::vector<float> enterZ;
    // Notes where the runner stood when each contact began, which the recorded strings alone
    // cannot tell.
    runner.rec->onEnter = [&](sl::Collider&) { enterZ.push_back(runner.object->transform().position().z); };

    auto sweep = [&](float from, float to) {
        // A step of 0.25 is exact in binary, so z lands precisely on both ends of the range and
        // the loop never misses its last position through rounding.
        const float step = from < to ? 0.25f : -0.25f;
        for (float z = from; step > 0 ? z <= to : z >= to; z += step) {
            runner.object->transform().SetPosition(Vec3(0, 0, z));
            s.Frames(1);
        }
    };
    sweep(0, 10);
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter item", "exit item"}));
    EXPECT_EQ(itemRec.calls, (std::vector<std::string>{"enter runner", "exit runner"}));
    // Sitting inside for a while begins nothing new.
    sweep(10, 5);
    // The runner rests at z 5, the item's centre, for 30 frames. If a lasting overlap were
    // reported again, the count of 2 enters below would be exceeded.
    s.Frames(30);
    sweep(5, 0);
    EXPECT_EQ(runner.rec->Count("enter item"), 2);
    EXPECT_EQ(runner.rec->Count("exit item"), 2);
    EXPECT_EQ(itemRec.Count("enter runner"), 2);
    ASSERT_EQ(enterZ.size(), 2u);
    // The contact begins on the first step of real overlap (distance of centres below 1).
    EXPECT_GE(enterZ[0], 4.0f);
    EXPECT_LE(enterZ[0], 4.25f);
    EXPECT_LE(enterZ[1], 6.0f);
    EXPECT_GE(enterZ[1], 5.75f);
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
}

// Runs the same pass against five kinds of partner, each on a fresh stage. The kind is made from
// two choices: whether the other object gets a body and of which sort, and whether its box is a
// trigger. No body at all makes it static.
TEST(PhysicsTrigger, MovingKinematicTriggerMeetsEveryKindOfCollider) {
    enum class Kind { StaticTrigger, StaticSolid, KinematicSolid, KinematicTrigger, DynamicSolid };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {{"static trigger", Kind::StaticTrigger},
                          {"static solid", Kind::StaticSolid},
                          {"kinematic solid", Kind::KinematicSolid},
                          {"kinematic trigger", Kind::KinematicTrigger},
                          {"dynamic solid", Kind::DynamicSolid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        Runner runner = MakeRunner(s, Vec3(0, 0, 0));
        sl::GameObject& other = s.Object("other", Vec3(0, 0, 3));
        if (c.kind == Kind::KinematicSolid || c.kind == Kind::KinematicTrigger) s.Body(other, true);
        if (c.kind == Kind::DynamicSolid) s.Body(other, false, false);
        s.Box(other, Vec3(1), c.kind == Kind::StaticTrigger || c.kind == Kind::KinematicTrigger);
        Recorder& otherRec = s.Rec(other);
        for (int i = 1; i <= 24; ++i) {
            // Moves from 0.25 to 6.0 in 24 steps. The partner at z 3 is overlapped between 2 and
            // 4, so the pass holds one full entry and one full exit.
            runner.object->transform().SetPosition(Vec3(0, 0, 0.25f * i));
            s.Frames(1);
        }
        EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter other", "exit other"}));
        EXPECT_EQ(otherRec.calls, (std::vector<std::string>{"enter runner", "exit runner"}));
        // A trigger never pushes.
        EXPECT_NEAR(other.transform().position().z, 3.0f, 1e-4f);
    }
}

// Neither object has a body at first, so moving one through the other by its transform must report
// nothing, even though a is a trigger and travels from 0.25 to 7.5, right across b at 4.
TEST(PhysicsTrigger, StaticCollidersMovedByTheirTransformsDoNotMeetEachOther) {
    Stage s;
    sl::GameObject& a = s.Object("a", Vec3(0, 0, 0));
    s.Box(a, Vec3(1), true);
    Recorder& ra = s.Rec(a);
    sl::GameObject& b = s.Object("b", Vec3(0, 0, 4));
    s.Box(b, Vec3(1));
    for (int i = 1; i <= 30; ++i) {
        a.transform().SetPosition(Vec3(0, 0, 0.25f * i));
        s.Frames(1);
    }
    EXPECT_TRUE(ra.calls.empty());
    // The same trigger on a kinematic body does meet the wall.
    s.Body(a, true);
    // The loop left a at 7.5, clear of the wall, so it is put back at b's centre for the new body
    // to have something to meet.
    a.transform().SetPosition(Vec3(0, 0, 4));
    s.Frames(1);
    EXPECT_EQ(ra.calls, (std::vector<std::string>{"enter b"}));
}

// The body sits on the parent and the collider on the child, which separates the two places a call
// has to reach. Recorders on the parent, twice on the child and twice on the item show that none
// of them is skipped.
TEST(PhysicsTrigger, EveryComponentOfBothObjectsAndOfTheBodysObjectHearsIt) {
    sl::LogCapture log;
    Stage s;
    sl::GameObject& root = s.Object("player", Vec3(0, 0, 0));
    s.Body(root, true);
    Recorder& onBody = s.Rec(root);
    // The model is a child of the root, so moving the root to 1.5 carries the sphere along and
    // brings it within 0.5 of the item's centre.
    sl::GameObject& model = s.Object("model", Vec3(0), &root.transform());
    s.Sphere(model, 0.5f, true);
    Recorder& first = s.Rec(model);
    Recorder& second = s.Rec(model);
    // The Recorder still holds "enter item" afterwards, so it notes the call before it runs this
    // hook. The exception has to be caught per receiver and logged, or the second Recorder would
    // stay empty.
    first.onEnter = [](sl::Collider&) { throw std::runtime_error("boom"); };
    sl::GameObject& item = s.Object("item", Vec3(0, 0, 2));
    s.Box(item, Vec3(1), true);
    Recorder& itemRec = s.Rec(item);
    Recorder& itemRec2 = s.Rec(item);

    root.transform().SetPosition(Vec3(0, 0, 1.5f));
    s.Frames(1);
    EXPECT_EQ(onBody.calls, (std::vector<std::string>{"enter item"}));
    EXPECT_EQ(first.calls, (std::vector<std::string>{"enter item"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"enter item"}));  // the throw above did not stop it
    // The item is told about the object that carries the collider, "model", and not about
    // "player", which carries the body.
    EXPECT_EQ(itemRec.calls, (std::vector<std::string>{"enter model"}));
    EXPECT_EQ(itemRec2.calls, (std::vector<std::string>{"enter model"}));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "OnTriggerEnter: boom"));
}

// The item a earlier callback of the same step takes away must not hear of its own contact.
TEST(PhysicsTrigger, ObjectRemovedByAnEarlierCallbackOfTheStepGetsNoCall) {
    enum class Removal { DestroyImmediate, Destroy, Deactivate, DisableCollider };
    const std::pair<const char*, Removal> cases[] = {{"destroy immediate", Removal::DestroyImmediate},
                                                     {"destroy", Removal::Destroy},
                                                     {"deactivate", Removal::Deactivate},
                                                     {"disable collider", Removal::DisableCollider}};
    // The name removal is a structured binding, which a lambda could not portably capture by
    // reference before C++20. That is why the hook below copies it with an init capture.
    for (const auto& [name, removal] : cases) {
        SCOPED_TRACE(name);
        sl::LogCapture log;
        Stage s;
        Runner runner = MakeRunner(s, Vec3(0, 0, 0));
        // Boxes of half size 0.25 at x -0.3 and 0.3 both reach into the runner's sphere once it
        // stands at z 2. Both contacts thus begin in the same step, and a's callback can remove b
        // while b's own calls are still waiting.
        sl::GameObject& a = s.Object("a", Vec3(-0.3f, 0, 2));
        s.Box(a, Vec3(0.5f), true);
        Recorder& ra = s.Rec(a);
        sl::GameObject& b = s.Object("b", Vec3(0.3f, 0, 2));
        sl::BoxCollider& bc = s.Box(b, Vec3(0.5f), true);
        Recorder& rb = s.Rec(b);
        int bEnters = 0;  // outlives b's recorder
        rb.onEnter = [&bEnters](sl::Collider&) { ++bEnters; };
        // a's pair is older (its collider joined first), so its calls come first.
        ra.onEnter = [&, removal = removal](sl::Collider&) {
            switch (removal) {
                case Removal::DestroyImmediate: s.world.DestroyImmediate(&b); break;
                case Removal::Destroy: s.world.Destroy(&b); break;
                case Removal::Deactivate: b.SetActive(false); break;
                case Removal::DisableCollider: bc.SetEnabled(false); break;
            }
        };
        runner.object->transform().SetPosition(Vec3(0, 0, 2));
        s.Frames(1);
        EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter a"}));
        EXPECT_EQ(bEnters, 0);
        s.Frames(3);
        EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter a"}));  // no exit for what left
        // Only deactivation is undone here, as b still exists in that case and its Recorder can be
        // asked again.
        if (removal == Removal::Deactivate) {
            // Back again while still overlapping: a new contact.
            b.SetActive(true);
            s.Frames(1);
            EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter a", "enter b"}));
            EXPECT_EQ(bEnters, 1);
        }
        EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
    }
}

TEST(PhysicsTrigger, ReceiverDestroyingItselfStopsTheRestOfItsCalls) {
    Stage s;
    Runner runner = MakeRunner(s, Vec3(0, 0, 0));
    int laterCalls = 0;
    // The runner is destroyed while its own callback is running, so neither its later components
    // nor the item may be called for this contact. The Runner's pointers dangle from then on and
    // are not used again below.
    runner.rec->onEnter = [&](sl::Collider&) { s.world.DestroyImmediate(runner.object); };
    // Counts through a pointer to a local of the test, because the component itself is gone by the
    // time the count is checked. The pointer must be set before the first frame.
    struct Counter : sl::Component {
        int* count = nullptr;
        void OnTriggerEnter(sl::Collider&) override { ++*count; }
    };
    runner.object->AddComponent<Counter>().count = &laterCalls;
    sl::GameObject& item = s.Object("item", Vec3(0, 0, 1));
    s.Box(item, Vec3(1), true);
    Recorder& itemRec = s.Rec(item);
    s.Frames(2);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_TRUE(itemRec.calls.empty());
    EXPECT_EQ(s.scene->Find("runner"), nullptr);
    s.Frames(2);  // nothing left of the runner in the world
    // The one collider left is the item's box.
    EXPECT_EQ(s.physics().colliderCount(), 1u);
}

TEST(PhysicsTrigger, DisabledColliderLeavesTheWorldAndMeetsAgainWhenEnabled) {
    Stage s;
    Runner runner = MakeRunner(s, Vec3(0, 0, 0));
    sl::GameObject& item = s.Object("item", Vec3(0, 0, 0.5f));
    sl::BoxCollider& box = s.Box(item, Vec3(1), true);
    s.Frames(1);
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter item"}));
    sl::RaycastHit hit;
    EXPECT_TRUE(
        s.physics().Raycast(Vec3(0, 5, 0.8f), Vec3(0, -1, 0), hit, 10, ~0u, sl::QueryTriggerInteraction::Collide));
    box.SetEnabled(false);
    s.Frames(2);
    EXPECT_FALSE(
        s.physics().Raycast(Vec3(0, 5, 0.8f), Vec3(0, -1, 0), hit, 10, ~0u, sl::QueryTriggerInteraction::Collide));
    box.SetEnabled(true);
    s.Frames(1);
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter item", "enter item"}));
}

TEST(PhysicsTrigger, IgnoredLayerPairsNeverMeet) {
    Stage s;
    // The pair is set as (1, 2) and read back as (2, 1), because the order of the two layers must
    // not matter.
    s.physics().IgnoreLayerCollision(1, 2);
    EXPECT_TRUE(s.physics().GetIgnoreLayerCollision(2, 1));
    Runner runner = MakeRunner(s, Vec3(0, 0, 0));
    runner.object->SetLayer(1);
    sl::GameObject& ignored = s.Object("ignored", Vec3(0, 0, 2));
    ignored.SetLayer(2);
    s.Box(ignored, Vec3(1), true);
    sl::GameObject& seen = s.Object("seen", Vec3(0, 0, 4));
    seen.SetLayer(3);
    s.Box(seen, Vec3(1), true);
    for (int i = 1; i <= 18; ++i) {
        runner.object->transform().SetPosition(Vec3(0, 0, 0.25f * i));
        s.Frames(1);
    }
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter seen"}));
    // A layer change at run time counts from the next step.
    seen.SetLayer(2);
    // The runner stopped at z 4.5, still inside the seen box at 4, so the exit comes from the
    // layer alone. Unlike a disabled collider, this one remains in the world, and its contact ends
    // with an exit call.
    s.Frames(1);
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter seen", "exit seen"}));
    s.physics().IgnoreLayerCollision(1, 2, false);
    s.Frames(1);
    EXPECT_EQ(runner.rec->Count("enter seen"), 2);
}

// Separates changes that leave a contact as it is from those that replace it. The runner stands
// still throughout, so a new call can come only from the change made to the item.
TEST(PhysicsTrigger, ReparentingKeepsAContactChangingTheTriggerFlagBeginsANewOne) {
    Stage s;
    Runner runner = MakeRunner(s, Vec3(0, 0, 0));
    sl::GameObject& item = s.Object("item", Vec3(0, 0, 0.5f));
    sl::BoxCollider& box = s.Box(item, Vec3(1), true);
    s.Frames(1);
    ASSERT_EQ(runner.rec->calls, (std::vector<std::string>{"enter item"}));
    // Carried by something else, in the same place: the same contact.
    sl::GameObject& holder = s.Object("holder", Vec3(0));
    s.Body(holder, true);
    // The item now belongs to the holder's body. A contact tied to the body rather than to the
    // collider would end and begin again here.
    item.transform().SetParent(&holder.transform());
    s.Frames(3);
    EXPECT_EQ(box.attachedRigidbody(), holder.GetComponent<sl::Rigidbody>());
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter item"}));
    // A trigger turned solid is a different kind of contact: it begins again.
    box.SetIsTrigger(false);
    // The sphere is still a trigger, so the pair goes on reporting after the box turns solid. The
    // old contact gives no exit, only a second enter.
    s.Frames(1);
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter item", "enter item"}));
}

namespace {
struct EnterCounter : sl::Component {
    int enters = 0;
    void OnTriggerEnter(sl::Collider&) override { ++enters; }
};
struct InheritsEnter : EnterCounter {};  // listens through its base
struct ExitOnly : sl::Component {
    int exits = 0;
    void OnTriggerExit(sl::Collider&) override { ++exits; }
};
class HiddenEnter : public sl::Component {
public:
    int enters = 0;

private:
    void OnTriggerEnter(sl::Collider&) override { ++enters; }
};
struct Deaf : sl::Component {};
}  // namespace

TEST(PhysicsTrigger, ContactCallsReachEveryTypeThatListens) {
    using C = sl::Component;
    struct Case {
        uint8_t calls;
        bool enter, exit, collision;
    };
    for (const Case& c :
         {Case{C::FrameCallsOf<Deaf>(), false, false, false}, Case{C::FrameCallsOf<EnterCounter>(), true, false, false},
          Case{C::FrameCallsOf<InheritsEnter>(), true, false, false},
          Case{C::FrameCallsOf<ExitOnly>(), false, true, false},
          Case{C::FrameCallsOf<HiddenEnter>(), true, false, false},
          Case{C::FrameCallsOf<Recorder>(), true, true, true}}) {
        EXPECT_EQ((c.calls & sl::kCallsTriggerEnter) != 0, c.enter);
        EXPECT_EQ((c.calls & sl::kCallsTriggerExit) != 0, c.exit);
        EXPECT_EQ((c.calls & sl::kCallsCollisionEnter) != 0, c.collision);
    }

    Stage s;
    Runner runner = MakeRunner(s, Vec3(0, 0, 0));
    runner.object->AddComponent<Deaf>();
    auto& inherits = runner.object->AddComponent<InheritsEnter>();
    auto& exitOnly = runner.object->AddComponent<ExitOnly>();
    auto& hidden = runner.object->AddComponent<HiddenEnter>();
    // Made without its static type, as a plugin would: it hears everything.
    auto* plugin = new EnterCounter();
    runner.object->AddComponent(std::unique_ptr<sl::Component>(plugin));
    sl::GameObject& item = s.Object("item", Vec3(0, 0, 3));
    s.Box(item, Vec3(1), true);
    s.Frames(1);
    for (float z : {0.5f, 3.0f, 3.0f, 6.0f}) {
        runner.object->transform().SetPosition(Vec3(0, 0, z));
        s.Frames(1);
    }
    EXPECT_EQ(runner.rec->calls, (std::vector<std::string>{"enter item", "exit item"}));
    EXPECT_EQ(inherits.enters, 1);
    EXPECT_EQ(hidden.enters, 1);
    EXPECT_EQ(plugin->enters, 1);
    EXPECT_EQ(exitOnly.exits, 1);
}

namespace {
// Writes every contact call of its object into a log shared by all of them.
struct SharedLog : sl::Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(sl::Collider& other) override { log->push_back(name() + " enter " + other.name()); }
    void OnTriggerExit(sl::Collider& other) override { log->push_back(name() + " exit " + other.name()); }
};
}  // namespace

// Calls of one step come by pair, the pair with the older collider first (and of two pairs with
// the same older one, the one whose other collider is older), and within a pair the older side
// first, whatever order Bullet finds them in: here the probes join in a shuffled order.
TEST(PhysicsTrigger, ManyContactsOfOneStepComeInTheOrderTheirCollidersJoined) {
    constexpr int kZones = 300;
    Stage s;
    s.physics().IgnoreLayerCollision(1, 1);
    std::vector<std::string> log;
    auto logger = [&log](sl::GameObject& o) { o.AddComponent<SharedLog>().log = &log; };
    for (int i = 0; i < kZones; ++i) {
        sl::GameObject& zone = s.Object("zone" + std::to_string(i), Vec3(3.0f * static_cast<float>(i), 0, 0));
        s.Box(zone, Vec3(1), true);
        logger(zone);
    }
    std::vector<int> joinOrder(kZones);
    std::iota(joinOrder.begin(), joinOrder.end(), 0);
    std::shuffle(joinOrder.begin(), joinOrder.end(), std::mt19937(7));
    std::vector<sl::GameObject*> probes(kZones);
    for (int i : joinOrder) {
        sl::GameObject& probe = s.Object("probe" + std::to_string(i), Vec3(3.0f * static_cast<float>(i), 50, 0));
        s.Body(probe, true);
        s.Sphere(probe, 0.4f, true);
        probe.SetLayer(1);
        logger(probe);
        probes[static_cast<size_t>(i)] = &probe;
    }
    auto place = [&](int i, bool inside) {
        probes[static_cast<size_t>(i)]->transform().SetPosition(
            Vec3(3.0f * static_cast<float>(i), inside ? 0.0f : 50.0f, 0));
    };
    auto expected = [&](auto&& kindOf) {
        std::vector<std::string> out;
        for (int i = 0; i < kZones; ++i) {
            const char* kind = kindOf(i);
            if (!kind) continue;
            const std::string zone = "zone" + std::to_string(i), probe = "probe" + std::to_string(i);
            out.push_back(zone + " " + kind + " " + probe);
            out.push_back(probe + " " + kind + " " + zone);
        }
        return out;
    };
    s.Frames(1);
    ASSERT_TRUE(log.empty());

    for (int i = 0; i < kZones; i += 2) place(i, true);
    s.Frames(1);
    EXPECT_EQ(log, expected([](int i) { return i % 2 == 0 ? "enter" : nullptr; }));
    EXPECT_EQ(s.physics().contactCount(), static_cast<size_t>(kZones / 2));

    // Enters and exits of one step interleave by pair.
    log.clear();
    for (int i = 0; i < kZones; ++i) place(i, i % 2 == 1);
    s.Frames(1);
    EXPECT_EQ(log, expected([](int i) { return i % 2 == 0 ? "exit" : "enter"; }));

    // Every probe in zone 0 (probes ignore each other): the zone is the older side of each
    // pair, so the pairs come in the order the probes joined.
    log.clear();
    for (int i = 0; i < kZones; ++i) probes[static_cast<size_t>(i)]->transform().SetPosition(Vec3(0, 0, 0));
    s.Frames(1);
    std::vector<std::string> zone0Calls;
    for (const std::string& line : log) {
        if (line.rfind("zone0 enter ", 0) == 0) zone0Calls.push_back(line.substr(12));
    }
    std::vector<std::string> byJoining;
    for (int i : joinOrder) byJoining.push_back("probe" + std::to_string(i));
    EXPECT_EQ(zone0Calls, byJoining);
}

// Contacts reach listeners by their place in the object's component list, which changes at run
// time: components added by a call of the same contact, components destroyed before a listener,
// and lists longer than the quick index covers.
TEST(PhysicsTrigger, ListenersStayHeardAsComponentsComeAndGo) {
    Stage s;
    Runner runner = MakeRunner(s, Vec3(0, 0, 0));
    sl::GameObject& item = s.Object("item", Vec3(0, 0, 3));
    s.Box(item, Vec3(1), true);
    auto& deafFirst = item.AddComponent<Deaf>();
    auto& early = item.AddComponent<EnterCounter>();
    item.AddComponent<Deaf>();
    auto& late = item.AddComponent<EnterCounter>();
    s.Frames(1);
    // One contact: in and out again.
    auto touch = [&] {
        runner.object->transform().SetPosition(Vec3(0, 0, 3));
        s.Frames(1);
        runner.object->transform().SetPosition(Vec3(0, 0, 0));
        s.Frames(1);
    };

    // Added by a call of the contact itself, to both objects: each hears that same contact (the
    // runner's is told first, so the item's new one is there when the item's turn comes).
    EnterCounter* addedToRunner = nullptr;
    EnterCounter* addedToItem = nullptr;
    runner.rec->onEnter = [&](sl::Collider&) {
        if (addedToRunner) return;
        addedToRunner = &runner.object->AddComponent<EnterCounter>();
        addedToItem = &item.AddComponent<EnterCounter>();
    };
    touch();
    ASSERT_NE(addedToRunner, nullptr);
    EXPECT_EQ(addedToRunner->enters, 1);
    EXPECT_EQ(addedToItem->enters, 1);
    EXPECT_EQ(early.enters, 1);
    EXPECT_EQ(late.enters, 1);

    // A component before the listeners goes: they move up one place and still hear.
    s.world.Destroy(&deafFirst);
    s.Frames(1);
    touch();
    EXPECT_EQ(early.enters, 2);
    EXPECT_EQ(late.enters, 2);
    EXPECT_EQ(addedToItem->enters, 2);
    // A listener goes: the one after it takes its place.
    s.world.Destroy(&early);
    s.Frames(1);
    touch();
    EXPECT_EQ(late.enters, 3);
    EXPECT_EQ(addedToItem->enters, 3);

    // Far down a long list.
    for (int i = 0; i < 40; ++i) item.AddComponent<Deaf>();
    auto& far = item.AddComponent<EnterCounter>();
    auto& farther = item.AddComponent<EnterCounter>();
    touch();
    EXPECT_EQ(far.enters, 1);
    EXPECT_EQ(farther.enters, 1);
    EXPECT_EQ(late.enters, 4);
    EXPECT_EQ(runner.rec->Count("enter item"), 4);
}
