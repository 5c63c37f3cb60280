#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

std::vector<std::string> g_calls;

class Probe : public sl::Component {
public:
    std::string label;
    sl::Ref<Probe> other;
    int updates = 0;
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { ++updates; }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    void Fields(sl::FieldSet& f) override {
        f.Field("label", label);
        f.Field("other", other);
    }
};
SL_REGISTER_COMPONENT(Probe);

sl::Routine Counter(int& ticks, sl::World& w, bool real) {
    for (;;) {
        if (real) {
            co_await sl::WaitForSecondsRealtime(1.0);
        } else {
            co_await sl::WaitForSeconds(1.0);
        }
        ++ticks;
        (void)w;
    }
}

}  // namespace

TEST(Lifecycle, StartComesAfterEveryAwakeOfTheSameLoad) {
    g_calls.clear();
    sl::World world;
    world.scenes().SetBuildList({{"s", "", [](sl::Scene& s) {
                                      auto& a = s.CreateGameObject("a");
                                      a.AddComponent<Probe>().label = "a";
                                  }}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    ASSERT_NE(scene, nullptr);
    auto& b = scene->CreateGameObject("b").AddComponent<Probe>();
    b.label = "b";
    world.Tick(1.0 / 60);
    ASSERT_GE(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0], ".Awake");  // label is set after AddComponent in code
    EXPECT_EQ(g_calls.back(), "b.Start");
    EXPECT_EQ(b.updates, 1);
}

TEST(Lifecycle, RefReadsEmptyAfterDestroyAtEndOfFrame) {
    sl::World world;
    world.scenes().SetBuildList({{"s", "", [](sl::Scene& s) { s.CreateGameObject("a").AddComponent<Probe>(); }}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    sl::Ref<Probe> ref(scene->Find("a")->GetComponent<Probe>());
    ASSERT_TRUE(ref);
    world.Destroy(scene->Find("a"));
    EXPECT_TRUE(ref);  // still there until the frame ends
    world.Tick(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene->objectCount(), 0u);
}

TEST(Lifecycle, GameTimeWaitsFollowTimeScaleRealTimeDoesNot) {
    sl::World world;
    world.scenes().SetBuildList({{"s", "", [](sl::Scene& s) { s.CreateGameObject("a").AddComponent<Probe>(); }}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    auto* p = scene->Find("a")->GetComponent<Probe>();
    int game = 0, real = 0;
    p->StartRoutine(Counter(game, world, false));
    p->StartRoutine(Counter(real, world, true));
    world.time().SetTimeScale(0.5f);
    world.RunFrames(121);
    EXPECT_EQ(real, 2);
    EXPECT_EQ(game, 1);
    // Deactivating the host stops its routines for good.
    scene->Find("a")->SetActive(false);
    scene->Find("a")->SetActive(true);
    world.RunFrames(240);
    EXPECT_EQ(real, 2);
    EXPECT_EQ(game, 1);
}
