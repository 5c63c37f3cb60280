/*
 * Checks how a service registers as the single instance of its type and when that registration
 * ends. Registration happens in Awake, when the component is created, and the first one keeps the
 * place. Instance logs a warning when there is none, while InstanceOrNull stays silent. The
 * registration is shared by all worlds, so it must be cleared when its object or its world goes
 * away.
 */
#include <gtest/gtest.h>

#include "CoreTestWorld.h"
#include "core/SceneSingleton.h"

namespace {

class TestService : public SceneSingleton<TestService> {};

// A service with its own creation step registers first, then does its own work.
class AwakeService : public SceneSingleton<AwakeService> {
public:
    bool sawItselfRegistered = false;
    void Awake() override {
        // The base step does the registering. Without this call the check below would not find
        // this object.
        SceneSingleton<AwakeService>::Awake();
        sawItselfRegistered = InstanceOrNull() == this;
    }
};

// Supplies a name with a namespace inside the template argument, for the check of type names at
// the end.
template <class T>
struct Box {};
namespace inner {
struct Thing {};
}  // namespace inner
class TemplatedService : public SceneSingleton<TemplatedService> {};

using SceneSingletonTest = coretest::CoreWorldTest;

TEST_F(SceneSingletonTest, InstanceWithNothingRegisteredLogsAndYieldsNone) {
    EXPECT_EQ(TestService::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "TestService SceneSingletons is null"));
    // Removes the warning from Instance, so that the empty log afterwards speaks only for
    // InstanceOrNull.
    log.Clear();
    EXPECT_EQ(TestService::InstanceOrNull(), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SceneSingletonTest, FirstInstanceRegistersAndASecondStaysOrdinary) {
    // Both objects are of the same type; the second finds the place taken and does not register.
    auto& first = scene->CreateGameObject("first").AddComponent<TestService>();
    auto& second = scene->CreateGameObject("second").AddComponent<TestService>();
    EXPECT_EQ(TestService::Instance(), &first);

    // Once the registered object is gone, the second one is still not reached...
    world.Destroy(&first.gameObject());
    Frame();
    ASSERT_TRUE(second.isActiveAndEnabled());
    EXPECT_EQ(TestService::InstanceOrNull(), nullptr);

    // ...but the next one created registers itself.
    auto& third = scene->CreateGameObject("third").AddComponent<TestService>();
    EXPECT_EQ(TestService::Instance(), &third);
    // Instance was called only while a service was registered. The gap in between was read with
    // InstanceOrNull, which logs nothing.
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 0u);
}

TEST_F(SceneSingletonTest, RegistersWhenCreatedBeforeTheFirstFrame) {
    auto& service = scene->CreateGameObject("service").AddComponent<AwakeService>();
    EXPECT_TRUE(service.sawItselfRegistered);
    // Awake has already run inside AddComponent, but the start step has not, because no frame has
    // passed.
    EXPECT_FALSE(service.started());
    EXPECT_EQ(AwakeService::Instance(), &service);
    world.Destroy(&service.gameObject());
    Frame();
}

TEST_F(SceneSingletonTest, InstanceDiesWithItsWorld) {
    {
        // This world lives only within the inner block. A registration that outlived it would
        // point to a destroyed object.
        sl::World other;
        other.scenes().SetBuildList(
            {{"s", "", [](sl::Scene& s) { s.CreateGameObject("x").AddComponent<TestService>(); }}});
        // Loading runs the scene's builder inside the call, so the service is registered without a
        // frame.
        other.scenes().LoadScene(0);
        EXPECT_NE(TestService::InstanceOrNull(), nullptr);
    }
    EXPECT_EQ(TestService::InstanceOrNull(), nullptr);
}

TEST(SceneSingletonName, DropsOnlyTheTypesOwnNamespaces) {
    EXPECT_EQ(detail::TypeNameOf(typeid(TemplatedService)), "TemplatedService");
    // Only the qualifiers in front of the type itself are cut. Those inside the angle brackets
    // stay, since they belong to the argument.
    EXPECT_EQ(detail::TypeNameOf(typeid(Box<inner::Thing>)), "Box<(anonymous namespace)::inner::Thing>");
}

}  // namespace
