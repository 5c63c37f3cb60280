/*
 * Exercises object pools in a small world: copies of an inactive template are made up front,
 * handed out in rotation and given back after a delay. Tests take copies through the fixture's
 * Take, make timed requests inside InFrame and let time pass with Frame, at 60 frames a second.
 * The last two tests cover the component that builds pools when it starts and the one that removes
 * its object after a span of game time.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "presentation/AutoDestroy.h"
#include "presentation/PoolGenerator.h"
#include "presentation/PoolManager.h"
#include "presentation/PoolObject.h"
#include "tests/core/CoreTestWorld.h"

namespace {

using coretest::CoreWorldTest;

class PoolTest : public CoreWorldTest {
protected:
    // The template stays in the scene as an inactive object. The names matter: tests find the
    // holder of the copies by the path "Pools/Spark pool", made of the manager's object name and
    // the template's name, so renaming either one breaks those lookups.
    void SetUp() override {
        CoreWorldTest::SetUp();
        manager = &scene->CreateGameObject("Pools").AddComponent<PoolManager>();
        sl::GameObject& t = scene->CreateGameObject("Spark");
        t.SetActive(false);
        prefab = &t.AddComponent<PoolObject>();
    }
    PoolObject* Take(const sl::Vec3& at) { return manager->ReuseObject(prefab, at, sl::Quat(1, 0, 0, 0)); }

    PoolManager* manager = nullptr;
    PoolObject* prefab = nullptr;
};

TEST_F(PoolTest, AFourthTakeFromAPoolOfThreeMovesTheFirstCopyEvenWhileItIsInUse) {
    manager->CreatePool(&prefab->gameObject(), 3);
    sl::GameObject* holder = scene->Find("Pools/Spark pool");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->transform().childCount(), 3);
    for (sl::Transform* c : holder->transform().children()) EXPECT_FALSE(c->gameObject().activeSelf());

    PoolObject* first = Take({1, 0, 0});
    PoolObject* second = Take({2, 0, 0});
    PoolObject* third = Take({3, 0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, prefab);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_TRUE(first->gameObject().activeSelf());
    // All copies are out, so the rotation wraps: take 4 lands on copy (4 - 1) % 3 = 0, which jumps
    // from x = 1 to x = 4 without having been returned. Whoever holds a copy cannot count on
    // keeping it once the pool has gone round.
    PoolObject* fourth = Take({4, 0, 0});
    EXPECT_EQ(fourth, first);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_LT(glm::length(first->transform().position() - sl::Vec3(4, 0, 0)), 1e-5f);
    EXPECT_EQ(manager->PoolSize(&prefab->gameObject()), 3);
}

TEST_F(PoolTest, AskingTwiceForAPoolOfOneTemplateKeepsTheFirstPoolAndItsSize) {
    manager->CreatePool(&prefab->gameObject(), 2);
    // Comparing the world's count of made objects shows that the second call builds nothing, not
    // even copies that it would then drop.
    const uint64_t made = world.gameObjectsMade();
    manager->CreatePool(&prefab->gameObject(), 5);
    EXPECT_EQ(world.gameObjectsMade(), made);
    EXPECT_EQ(manager->PoolSize(&prefab->gameObject()), 2);
    // With two copies the takes go first, second, first. Had the pool grown to five or been
    // replaced, the third take would be a different copy.
    PoolObject* first = Take({});
    Take({});
    EXPECT_EQ(Take({}), first);  // still two copies in rotation
}

TEST_F(PoolTest, ATemplateNeverPooledGivesNothingAndMakesNothing) {
    manager->CreatePool(&prefab->gameObject(), 2);
    sl::GameObject& other = scene->CreateGameObject("Other");
    PoolObject& unpooled = other.AddComponent<PoolObject>();
    const uint64_t made = world.gameObjectsMade();
    EXPECT_EQ(manager->ReuseObject(&unpooled, {}, sl::Quat(1, 0, 0, 0)), nullptr);
    // A null template is treated like one never pooled: null comes back and no object is made.
    EXPECT_EQ(manager->ReuseObject(static_cast<PoolObject*>(nullptr), {}, sl::Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(world.gameObjectsMade(), made);
}

TEST_F(PoolTest, ATimedReturnAskedTwiceReturnsOnceAfterTheFirstTimeAndAReuseAcceptsANewOne) {
    manager->CreatePool(&prefab->gameObject(), 1);
    PoolObject* copy = Take({0, 0, 5});
    ASSERT_NE(copy, nullptr);
    sl::GameObject* holder = scene->Find("Pools/Spark pool");
    // Taken out from under the holder so that the parent check below proves the return puts it
    // back there.
    copy->transform().SetParent(nullptr);  // in play it is somewhere in the scene
    InFrame([&] {
        copy->Destroy(0.5f);
        copy->Destroy(0.1f);
    });
    // Twenty frames are about 0.33 s, past the ignored 0.1 s and short of 0.5 s. The next twelve
    // bring it to about 0.53 s, just after the first timer ends.
    Frame(20);
    EXPECT_TRUE(copy->gameObject().activeSelf()) << "the second, shorter timer was ignored";
    Frame(12);
    EXPECT_FALSE(copy->gameObject().activeSelf());
    EXPECT_EQ(copy->transform().parent(), &holder->transform());

    // The return has to clear the pending timer as well, or this new request for 0.2 s would be
    // ignored just as the second one was above.
    ASSERT_EQ(Take({0, 0, 6}), copy);
    InFrame([&] { copy->Destroy(0.2f); });
    Frame(14);
    EXPECT_FALSE(copy->gameObject().activeSelf());
}

TEST_F(PoolTest, AReuseWhileATimedReturnRunsCancelsIt) {
    manager->CreatePool(&prefab->gameObject(), 1);
    PoolObject* copy = Take({});
    InFrame([&] { copy->Destroy(0.3f); });
    Frame(10);
    ASSERT_EQ(Take({}), copy);  // handed out again before the old timer ends
    InFrame([&] { copy->Destroy(1.0f); });
    // Now 40 frames, about 0.67 s, after the first request, but only 30 frames, 0.5 s, into the
    // new timer of 1 s. The 35 frames that follow take the new one to about 1.08 s.
    Frame(30);
    EXPECT_TRUE(copy->gameObject().activeSelf()) << "the old timer would have taken it back at 0.3 s";
    Frame(35);
    EXPECT_FALSE(copy->gameObject().activeSelf());
}

TEST_F(PoolTest, TheGeneratorMakesItsPoolsWhenItStarts) {
    sl::GameObject& other = scene->CreateGameObject("Dust");
    other.SetActive(false);
    PoolObject& dust = other.AddComponent<PoolObject>();
    InFrame([&] {
        auto& gen = scene->CreateGameObject("Generator").AddComponent<PoolGenerator>();
        // Filled in the same callback that adds the component, so the list is complete before the
        // generator starts and reads it.
        gen.pools = {{"Spark", sl::Ref<PoolObject>(prefab), 2}, {"Dust", sl::Ref<PoolObject>(&dust), 4}};
    });
    Frame();
    EXPECT_EQ(manager->PoolSize(&prefab->gameObject()), 2);
    EXPECT_EQ(manager->PoolSize(&other), 4);
}

TEST_F(PoolTest, AutoDestroyTakesItsObjectAfterItsGameTime) {
    // A Ref turns false once its object is destroyed, so it can be asked afterwards, where a raw
    // pointer would dangle.
    sl::Ref<sl::GameObject> shortLived;
    InFrame([&] {
        sl::GameObject& o = scene->CreateGameObject("Puff");
        auto c = std::make_unique<AutoDestroy>();
        c->sec = 0.5f;  // set before it wakes, as a scene file sets it
        o.AddComponent(std::move(c));
        shortLived.Reset(&o);
    });
    world.time().SetTimeScale(0.5f);
    // Fifty frames are 0.83 s of real time, so a timer that ignored the time scale would already
    // have fired here. Twelve more make 62 frames, or 0.52 s of game time, just past the limit.
    Frame(50);
    EXPECT_TRUE(shortLived) << "0.42 s of game time so far";
    Frame(12);
    EXPECT_FALSE(shortLived);
}

}  // namespace
