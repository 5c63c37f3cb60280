/*
 * Checks that routines linked with Then run one after another, and that stopping or deactivating
 * breaks the chain. Elements write their label, frame and value into one shared list, so comparing
 * that list proves both order and timing. Chains are built and started inside InFrame, then Frame
 * advances the loop. Only an element built as head starts by itself; the others wait for their
 * predecessor or for an explicit Start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "core/Routines.h"

namespace {

using coretest::kFrameF;

class RoutineChainTest : public coretest::CoreWorldTest {
protected:
    std::vector<std::string> calls;

    // A two-frame element that logs "<label><frame>:<value>" and "<label><frame>:end".
    std::shared_ptr<RoutineChainItem> Element(const std::string& label, bool head = false) {
        // Going from 0 to 2 in two frames gives the values 0, 1 and 2, one per frame. The
        // callbacks copy the label because they run after this method has returned.
        return Routines::Lerp(
            host, head, 2 * kFrameF, 0.0f, 2.0f,
            [this, label](float v) {
                calls.push_back(label + std::to_string(Now()) + ":" + std::to_string(static_cast<int>(v)));
            },
            [this, label] { calls.push_back(label + std::to_string(Now()) + ":end"); });
    }
};

TEST_F(RoutineChainTest, RunsEachElementAfterThePreviousHasFinished) {
    // Then returns the element it was given, so the second call links c behind b and not behind a.
    InFrame([&] { Element("a", true)->Then(Element("b"))->Then(Element("c")); });
    Frame(20);
    // Each body ends one frame after its onEnd (its interval wait), then the next one starts.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0:0", "a1:1", "a2:2", "a2:end",  //
                                               "b3:0", "b4:1", "b5:2", "b5:end",  //
                                               "c6:0", "c7:1", "c8:2", "c8:end"}));
}

TEST_F(RoutineChainTest, StoppingTheHeadPreventsTheRest) {
    std::shared_ptr<RoutineChainItem> a;
    InFrame([&] {
        a = Element("a", true);
        a->Then(Element("b"))->Then(Element("c"));
    });
    Frame(1);
    // Stopped after frame 1, a never reaches its end, so nothing starts b and c.
    a->Stop();
    Frame(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0:0", "a1:1"}));
}

TEST_F(RoutineChainTest, DeactivatedHostEndsTheChain) {
    InFrame([&] { Element("a", true)->Then(Element("b")); });
    Frame(1);
    // Switching the object off ends the running element, and switching it on again does not resume
    // it.
    host->gameObject().SetActive(false);
    host->gameObject().SetActive(true);
    Frame(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0:0", "a1:1"}));
}

TEST_F(RoutineChainTest, ElementsWaitUntilTheirPredecessorStartsThem) {
    auto a = Element("a");
    auto b = a->Then(Element("b"));
    auto c = b->Then(Element("c"));
    Frame(5);
    EXPECT_TRUE(calls.empty()) << "a chain element built with chainHead false does not start by itself";

    // Links go both ways: nextRoutine points forward and ParentRoutine back, with null at either
    // end of the chain.
    EXPECT_EQ(c->ParentRoutine(), b);
    EXPECT_EQ(b->ParentRoutine(), a);
    EXPECT_EQ(a->ParentRoutine(), nullptr);
    EXPECT_EQ(a->nextRoutine, b);
    EXPECT_EQ(c->nextRoutine, nullptr);

    InFrame([&] { a->Start(); });
    Frame(20);
    // Three elements with three values and one end entry each make 12. The last is still c8,
    // despite the five idle frames before, because frames are counted from the InFrame block.
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(calls.back(), "c8:end");
}

TEST_F(RoutineChainTest, ThenStopsARunningRoutineAndRunsItInTurn) {
    std::shared_ptr<RoutineItem> plain;
    InFrame([&] {
        // This form starts at once, so p0:0 is logged before Then can stop it. When its turn comes
        // in frame 3 it begins again from 0 instead of going on from where it was.
        plain = Routines::Lerp(host, 2 * kFrameF, 0.0f, 2.0f, [this](float v) {
            calls.push_back("p" + std::to_string(Now()) + ":" + std::to_string(static_cast<int>(v)));
        });
        Element("a", true)->Then(plain);
    });
    EXPECT_FALSE(plain->IsRunning());
    Frame(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"p0:0", "a0:0", "a1:1", "a2:2", "a2:end", "p3:0", "p4:1", "p5:2"}));
}

TEST_F(RoutineChainTest, ChainOutlivesTheCallersHandles) {
    InFrame([&] {
        auto head = Element("a", true);
        head->Then(Element("b"));
    });  // every handle the caller had is gone here
    // The running chain has to keep its own elements alive, including b, which has not started
    // yet.
    Frame(20);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "b5:end");
}

TEST_F(RoutineChainTest, ThenOfNothingLinksNothing) {
    auto a = Element("a");
    EXPECT_EQ(a->Then(nullptr), nullptr);
    EXPECT_EQ(a->nextRoutine, nullptr);
}

}  // namespace
