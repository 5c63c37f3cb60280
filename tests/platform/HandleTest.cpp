// Handles by slot and generation, and the per-call lists of the frame loop.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineProbes.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Apart from the shared probe list, so calls recorded by other probes do not mix in. It lives as
// long as the process and needs clearing before an exact comparison.
std::vector<std::string>& Order() {
    static std::vector<std::string> calls;
    return calls;
}

struct Quiet : sl::Component {};
struct OnlyUpdate : sl::Component {
    std::string tag;
    void Update() override { Order().push_back(tag + ".Update"); }
};
struct OnlyLate : sl::Component {
    std::string tag;
    void LateUpdate() override { Order().push_back(tag + ".LateUpdate"); }
};
// Overrides from a base class count for the types below it.
struct Stepping : sl::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
struct SteppingChild : Stepping {};
struct HiddenUpdate : sl::Component {
    int updates = 0;

private:
    void Update() override { ++updates; }
};

TEST(Handles, AStaleHandleStaysEmptyWhenItsSlotIsTakenAgain) {
    probes::CodeScene s;
    sl::GameObject& first = s.scene->CreateGameObject("first");
    sl::Ref<sl::GameObject> stale(&first);
    const sl::ObjectHandle old = first.handle();
    s.world.Destroy(&first);
    // Destruction is carried out at the end of a frame, so one tick is needed before the slots are
    // free.
    s.world.Tick(kFrame);
    EXPECT_FALSE(stale);
    // The freed slots are reused first: the new object takes the old index, under a new generation.
    sl::GameObject& second = s.scene->CreateGameObject("second");
    // An object takes one slot for itself and one for its transform. Two slots were freed, and
    // which of them the new object gets first is left open, so either may carry the old index.
    const bool reused = second.handle().index == old.index || second.transform().handle().index == old.index;
    EXPECT_TRUE(reused);
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(old.Resolve(), nullptr);
    sl::Ref<sl::GameObject> fresh(&second);
    EXPECT_EQ(fresh.Get(), &second);
    EXPECT_FALSE(fresh == stale);
}

TEST(Handles, CopiesCompareByTargetAndAllReadEmptyTogether) {
    probes::CodeScene s;
    auto& c = s.scene->CreateGameObject("c").AddComponent<Quiet>();
    sl::Ref<Quiet> a(&c);
    // Widening to a base type keeps the same target, so this reference must empty together with
    // the others.
    sl::Ref<sl::Component> b = a;
    sl::Ref<Quiet> copy = a;
    EXPECT_TRUE(a == copy);
    EXPECT_EQ(b.Get(), &c);
    s.world.Destroy(&c);
    s.world.Tick(kFrame);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(a == nullptr);
}

TEST(Handles, UsingAnEmptyHandleStopsWithItsTypeInsteadOfReadingNull) {
    sl::Ref<Quiet> empty;
    try {
        (void)*empty;
        FAIL() << "no stop";
    } catch (const std::logic_error& e) {
        // The expected text spells the type with its namespace, so moving or renaming Quiet
        // changes what has to be found here.
        EXPECT_NE(std::string(e.what()).find("Ref<(anonymous namespace)::Quiet>"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)empty->enabled(), std::logic_error);
}

TEST(Handles, AnEmptyHandleUsedInAFrameIsLoggedAndTheFrameGoesOn) {
    struct Follower : sl::Component {
        sl::Ref<sl::GameObject> target;
        int updates = 0;
        void Update() override {
            // The counter goes up before the empty target is used, so two ticks give two updates
            // and two logged errors: the throw ends only that callback, and the next frame calls
            // it again.
            ++updates;
            target->SetName("moved");
        }
    };
    probes::CodeScene s;
    auto& f = s.scene->CreateGameObject("follower").AddComponent<Follower>();
    sl::LogCapture log;
    s.world.Tick(kFrame);
    s.world.Tick(kFrame);
    EXPECT_EQ(f.updates, 2);
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "follower")) << (log.entries().empty() ? "" : log.entries()[0].text);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "empty Ref<sl::GameObject>"));
}

TEST(FrameCalls, EachLoopVisitsOnlyTheTypesThatOverrideItsCall) {
    probes::CodeScene s;
    sl::GameObject& o = s.scene->CreateGameObject("o");
    o.AddComponent<Quiet>();
    o.AddComponent<Quiet>();
    o.AddComponent<OnlyUpdate>();
    o.AddComponent<OnlyLate>();
    o.AddComponent<SteppingChild>();
    auto& hidden = o.AddComponent<HiddenUpdate>();
    // Only the six components added here are counted; the object's transform is not.
    EXPECT_EQ(s.world.liveComponentCount(), 6u);
    // A private override cannot be seen from the engine: that call is made to be safe.
    EXPECT_EQ(s.world.frameCallCount(sl::kCallsUpdate), 2u);  // OnlyUpdate, HiddenUpdate
    // OnlyLate is the one late entry; for fixed steps it is SteppingChild, through the override it
    // inherits from Stepping.
    EXPECT_EQ(s.world.frameCallCount(sl::kCallsLateUpdate), 1u);
    EXPECT_EQ(s.world.frameCallCount(sl::kCallsFixedUpdate), 1u);
    s.world.Tick(kFrame);
    EXPECT_EQ(hidden.updates, 1);
    // A component made without its static type (as a plugin would) gets every call.
    o.AddComponent(std::unique_ptr<sl::Component>(new Quiet()));
    // The two from before plus the Quiet whose type was hidden behind the base pointer.
    EXPECT_EQ(s.world.frameCallCount(sl::kCallsUpdate), 3u);
    s.world.Destroy(&o);
    s.world.Tick(kFrame);
    EXPECT_EQ(s.world.liveComponentCount(), 0u);
    EXPECT_EQ(s.world.frameCallCount(sl::kCallsUpdate), 0u);
}

TEST(FrameCalls, CallsKeepCreationOrderAndReachEveryOverride) {
    probes::CodeScene s;
    Order().clear();
    auto add = [&](const std::string& name, bool update) {
        sl::GameObject& o = s.scene->CreateGameObject(name);
        if (update) {
            o.AddComponent<OnlyUpdate>().tag = name;
        } else {
            o.AddComponent<OnlyLate>().tag = name;
        }
    };
    add("a", true);
    add("b", false);
    add("c", true);
    add("d", false);
    auto& stepper = s.scene->CreateGameObject("s").AddComponent<SteppingChild>();
    // With the fixed step as long as the frame, one tick carries exactly one step, which the count
    // of 1 below relies on.
    s.world.time().SetFixedDeltaTime(static_cast<float>(kFrame));
    s.world.Tick(kFrame);
    // All updates come before the first late update, whatever the creation order: c was made after
    // b but is called first.
    EXPECT_EQ(Order(), (std::vector<std::string>{"a.Update", "c.Update", "b.LateUpdate", "d.LateUpdate"}));
    EXPECT_EQ(stepper.steps, 1);
    // Many removals compact the lists; the survivors keep their order.
    std::vector<sl::GameObject*> extra;
    for (int i = 0; i < 600; ++i) extra.push_back(&s.scene->CreateGameObject("x"));
    for (sl::GameObject* x : extra) x->AddComponent<OnlyUpdate>().tag = "x";
    for (sl::GameObject* x : extra) s.world.Destroy(x);
    // The destroyed objects leave the lists at the end of this tick. "e" is added afterwards, so
    // it has to land behind a and c in the compacted list.
    s.world.Tick(kFrame);
    add("e", true);
    // The extra objects may have logged in the frame that removed them; those entries are dropped
    // here.
    Order().clear();
    s.world.Tick(kFrame);
    EXPECT_EQ(Order(), (std::vector<std::string>{"a.Update", "c.Update", "e.Update", "b.LateUpdate", "d.LateUpdate"}));
    EXPECT_EQ(s.world.frameCallCount(sl::kCallsUpdate), 3u);
}

}  // namespace
