/*
 * Checks which handlers an Event calls, in what order, and how a subscription is identified when
 * it is removed. Most tests subscribe Listener methods, raise the event and compare the shared
 * g_log with the expected call sequence. The log is emptied before each test, and again between
 * raises where a test looks at the second raise alone. The last test needs the world from the base
 * fixture, since it destroys a component that is still subscribed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "core/Event.h"

namespace {

std::vector<std::string> g_log;

// Writes its name and the argument to the log, so "b7" means b was called with 7; the second
// method lets a test tell two subscriptions of one owner apart.
struct Listener {
    std::string name;
    void Handle(int v) { g_log.push_back(name + std::to_string(v)); }
    void Other(int v) { g_log.push_back(name + "other" + std::to_string(v)); }
};

class ListenerComponent : public sl::Component {
public:
    int calls = 0;
    void OnPing() { ++calls; }
};

class EventTest : public coretest::CoreWorldTest {
protected:
    void SetUp() override {
        CoreWorldTest::SetUp();
        g_log.clear();
    }
    Event<int> onValue;
    Listener a{"a"}, b{"b"}, c{"c"};
};

TEST_F(EventTest, RaisingWithNoHandlersDoesNothing) {
    Event<> onNothing;
    onNothing.Invoke();
    onValue.Invoke(3);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EventTest, HandlersRunInSubscriptionOrderWithTheArgument) {
    onValue.Subscribe(&b, &Listener::Handle);
    onValue.Subscribe(&a, &Listener::Handle);
    onValue.Subscribe(&a, &Listener::Other);
    onValue.Invoke(7);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b7", "a7", "aother7"}));
}

TEST_F(EventTest, DuplicatesRunTwiceAndUnsubscribeRemovesTheMostRecent) {
    onValue.Subscribe(&a, &Listener::Handle);
    onValue.Subscribe(&b, &Listener::Handle);
    onValue.Subscribe(&a, &Listener::Handle);
    onValue.Invoke(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a1", "b1", "a1"}));
    g_log.clear();
    // Of a, b, a the last entry goes, leaving a, b; removing the first would have logged b2 before
    // a2.
    onValue.Unsubscribe(&a, &Listener::Handle);
    onValue.Invoke(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a2", "b2"}));
}

TEST_F(EventTest, UnsubscribeRemovesExactlyThatOwnerAndMethod) {
    onValue.Subscribe(&a, &Listener::Handle);
    onValue.Subscribe(&a, &Listener::Other);
    onValue.Subscribe(&b, &Listener::Handle);
    onValue.Unsubscribe(&a, &Listener::Handle);
    onValue.Unsubscribe(&c, &Listener::Handle);  // never subscribed: no effect
    onValue.Invoke(5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"aother5", "b5"}));
}

TEST_F(EventTest, ARaiseRunsOverTheListAsItWasWhenItBegan) {
    // a's first call adds c and removes b; the running raise still calls b and not c.
    bool changed = false;
    onValue.Subscribe(&a, [&](int v) {
        g_log.push_back("a" + std::to_string(v));
        // Limits the list changes to the first raise, so the second one shows only their result.
        if (changed) return;
        changed = true;
        onValue.Subscribe(&c, &Listener::Handle);
        onValue.Unsubscribe(&b, &Listener::Handle);
    });
    onValue.Subscribe(&b, &Listener::Handle);
    onValue.Invoke(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a1", "b1"}));
    g_log.clear();
    onValue.Invoke(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a2", "c2"}));
}

TEST_F(EventTest, KeyedCallablesAndFreeFunctionsHaveIdentities) {
    // Static, because the lambda converted to a plain function pointer below cannot capture a
    // local.
    static int freeCalls = 0;
    freeCalls = 0;
    Event<> onPing;
    int tagged = 0;
    // Both tags hold the same value; only their addresses tell the two subscriptions of this owner
    // apart.
    const int tagA = 0, tagB = 0;
    onPing.Subscribe(
        this, [&] { tagged += 1; }, &tagA);
    onPing.Subscribe(
        this, [&] { tagged += 10; }, &tagB);
    onPing.Subscribe(+[] { ++freeCalls; });
    onPing.Invoke();
    onPing.Unsubscribe(this, &tagA);
    onPing.Invoke();
    // The first raise adds 1 and 10, the second only 10.
    EXPECT_EQ(tagged, 21);
    EXPECT_EQ(freeCalls, 2);
}

TEST_F(EventTest, HandlerOfADestroyedComponentIsSkipped) {
    Event<> onPing;
    auto& listener = scene->CreateGameObject("listener").AddComponent<ListenerComponent>();
    auto& survivor = scene->CreateGameObject("survivor").AddComponent<ListenerComponent>();
    onPing.Subscribe(&listener, &ListenerComponent::OnPing);
    onPing.Subscribe(&survivor, &ListenerComponent::OnPing);
    onPing.Invoke();
    EXPECT_EQ(listener.calls, 1);
    // The listener's count is read before this point, as its reference must not be used once the
    // object is gone.
    world.Destroy(&listener.gameObject());
    Frame();
    onPing.Invoke();  // must not touch the dead component
    EXPECT_EQ(survivor.calls, 2);
}

}  // namespace
