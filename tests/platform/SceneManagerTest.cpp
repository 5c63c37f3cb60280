/*
 * Exercises asynchronous loading and unloading on a world whose scene 0 is built by code and stays
 * loaded. A valid request hands back an AsyncOperation at once and is carried out at the end of a
 * frame, so the usual pattern is to ask, see that nothing has changed, call Tick, and then check
 * the operation, the scene list and the recorded calls. The fixture runs one frame and clears the
 * call log before a test begins, so later checks see what the test itself caused. Loader makes its
 * request from inside Update, where completion has to wait for the following frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineProbes.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneManager.h"

using probes::Calls;
using probes::IndexOf;
using probes::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Scene 0 built by code (the services), then the level files.
struct Game : ::testing::Test {
    // The world takes its options when it is constructed, so the lambda fills them in within this
    // one initialiser.
    sl::World world{[] {
        sl::WorldOptions o;
        o.contentDir = probes::FixturePath("engine");
        return o;
    }()};
    // Points into scene 0 and is filled in by SetUp, as is service. No test here unloads that
    // scene, so both stay valid until the world goes.
    sl::Scene* services = nullptr;
    Recorder* service = nullptr;

    void SetUp() override {
        world.scenes().SetBuildList({{"services", "",
                                      [this](sl::Scene& s) {
                                          sl::GameObject& o = s.CreateGameObject("Service");
                                          // The object is off while the recorder is added and
                                          // labelled, so the calls made when it is switched on are
                                          // recorded under "Service".
                                          o.SetActive(false);
                                          service = &o.AddComponent<Recorder>();
                                          service->label = "Service";
                                          o.SetActive(true);
                                      }},
                                     {"level", "scenes/level.json", nullptr},
                                     {"broken", "faults/wrong_type.json", nullptr}});
        services = world.scenes().LoadScene(0);
        ASSERT_NE(services, nullptr);
        // Gets the start-up calls out of the way before the log is cleared. It is also the
        // service's first update, which later totals have to include.
        world.Tick(kFrame);
        Calls().clear();
    }
};

// Asks for a load from inside a frame, as game code does.
class Loader : public sl::Component {
public:
    // Build index to ask for in the next Update, or -1 for none. Update puts it back to -1, so
    // setting it once makes one request and not one per frame.
    int index = -1;
    bool unload = false;
    sl::AsyncOperation op;
    void Update() override {
        if (index < 0) return;
        op = unload ? world().scenes().UnloadSceneAsync(index) : world().scenes().LoadSceneAsync(index);
        index = -1;
    }
};

}  // namespace

// The request takes three frames to play out: asked for in the first, loaded at the end of the
// second, started and updated in the third.
TEST_F(Game, AnAdditiveLoadCompletesOnALaterFrame) {
    auto& loader = services->CreateGameObject("Loader").AddComponent<Loader>();
    // A frame with index still at -1, so the loader is running before it has anything to ask for.
    world.Tick(kFrame);
    loader.index = 1;
    int completions = 0;
    world.Tick(kFrame);  // asked for in this frame's Update
    ASSERT_FALSE(loader.op.isDone());
    loader.op.OnCompleted([&] { ++completions; });
    EXPECT_EQ(world.scenes().sceneCount(), 1);
    EXPECT_TRUE(Calls().empty());

    world.Tick(kFrame);
    EXPECT_TRUE(loader.op.isDone());
    EXPECT_FLOAT_EQ(loader.op.progress(), 1.0f);
    EXPECT_TRUE(loader.op.error().empty());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.scenes().sceneCount(), 2);
    EXPECT_EQ(world.scenes().LoadedSceneNames(), (std::vector<std::string>{"services", "level"}));
    EXPECT_EQ(world.scenes().GetActiveScene(), services);  // an additive load does not take over
    sl::Scene* level = world.scenes().GetSceneByBuildIndex(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(world.scenes().GetSceneByName("level"), level);
    EXPECT_EQ(world.scenes().GetSceneAt(1), level);
    EXPECT_TRUE(level->isLoaded());
    // Created at the end of that frame, started before the level's first frame.
    EXPECT_NE(IndexOf("Track.Awake"), -1);
    EXPECT_EQ(IndexOf("Track.Start"), -1);
    // The reference from the file is already resolved at this point, a frame before Start.
    EXPECT_EQ(level->Find("Track/Segment")->GetComponent<Recorder>()->target.Get(), level->Find("Track"));
    world.Tick(kFrame);
    EXPECT_NE(IndexOf("Track.Start"), -1);
    EXPECT_EQ(level->Find("Track")->GetComponent<Recorder>()->updates, 1);

    // Later subscribers of a finished operation are called at once.
    loader.op.OnCompleted([&] { ++completions; });
    // One call from the frame that finished the load and one from the late subscription just
    // above.
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(world.scenes().SetActiveScene(level));
    EXPECT_EQ(world.scenes().GetActiveScene(), level);
}

// The request is already waiting when the frame begins, so a single Tick is enough; one made
// during Update needs the next frame as well.
TEST_F(Game, ALoadAskedForBetweenFramesCompletesAtTheEndOfTheNextOne) {
    sl::AsyncOperation op = world.scenes().LoadSceneAsync(1);
    EXPECT_FALSE(op.isDone());
    world.Tick(kFrame);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(world.scenes().sceneCount(), 2);
}

TEST_F(Game, AnUnloadDestroysTheScenesObjectsAndOnlyThose) {
    world.scenes().LoadSceneAsync(1);
    world.Tick(kFrame);
    sl::Scene* level = world.scenes().GetSceneByBuildIndex(1);
    ASSERT_NE(level, nullptr);
    world.scenes().SetActiveScene(level);
    // A Ref turns false once its target is destroyed, so it can still be asked after the unload,
    // when a raw pointer would dangle.
    sl::Ref<sl::GameObject> track(level->Find("Track"));
    sl::Ref<Recorder> segment(level->Find("Track/Segment")->GetComponent<Recorder>());
    int levelTicks = 0;
    // The loop has no exit, so the count stops only when the routine itself is stopped. n is a
    // parameter because a coroutine keeps its parameters in its own frame, while captures would
    // stay behind in the lambda object.
    auto counter = [](int& n) -> sl::Routine {
        for (;;) {
            co_await sl::NextFrame();
            ++n;
        }
    };
    segment->StartRoutine(counter(levelTicks));
    world.RunFrames(2);
    Calls().clear();

    sl::AsyncOperation op = world.scenes().UnloadSceneAsync(1);
    EXPECT_FALSE(op.isDone());
    // The request alone touches nothing; the level stays whole until the coming Tick.
    EXPECT_TRUE(track);
    world.Tick(kFrame);
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(op.error().empty());
    EXPECT_FALSE(track);
    EXPECT_FALSE(segment);
    for (const char* c : {"Track.OnDestroy", "Segment.OnDestroy", "Enemy.OnDestroy"}) EXPECT_NE(IndexOf(c), -1) << c;
    EXPECT_EQ(IndexOf("Service.OnDestroy"), -1);
    EXPECT_EQ(world.scenes().sceneCount(), 1);
    EXPECT_EQ(world.scenes().LoadedSceneNames(), (std::vector<std::string>{"services"}));
    // The level had been made the active scene, so that role must fall back to a scene that is
    // still loaded.
    EXPECT_EQ(world.scenes().GetActiveScene(), services);
    EXPECT_EQ(world.scenes().GetSceneByBuildIndex(1), nullptr);
    // Taken after the unload: three more frames without a change show that the routine ended
    // together with the segment that started it.
    const int ticks = levelTicks;
    world.RunFrames(3);
    EXPECT_EQ(levelTicks, ticks);
    // 1 frame in SetUp, 1 for the load, 2 before the request, 1 for the unload and 3 after it make
    // 8, so the service missed none.
    EXPECT_EQ(service->updates, 8);

    // The level loads again, fresh.
    world.scenes().LoadSceneAsync(1);
    world.Tick(kFrame);
    ASSERT_NE(world.scenes().GetSceneByBuildIndex(1), nullptr);
    // Track, Segment and Enemy, with nothing left over from the first load.
    EXPECT_EQ(world.scenes().GetSceneByBuildIndex(1)->objectCount(), 3u);
}

TEST_F(Game, UnloadingTheSameSceneTwiceInOneFrameUnloadsItOnce) {
    world.scenes().LoadSceneAsync(1);
    world.Tick(kFrame);
    // The reload between the two requests may get the old scene's address.
    sl::AsyncOperation first = world.scenes().UnloadSceneAsync(1);
    sl::AsyncOperation reload = world.scenes().LoadSceneAsync(1);
    // Meant for the scene that was loaded when it was asked for. That scene is gone by the time
    // its turn comes, so it must end with an error and not fall on the reload.
    sl::AsyncOperation second = world.scenes().UnloadSceneAsync(1);
    world.Tick(kFrame);
    EXPECT_TRUE(first.isDone() && second.isDone() && reload.isDone());
    EXPECT_TRUE(first.error().empty());
    EXPECT_FALSE(second.error().empty());
    // The reload made a new scene, which the second request must not have taken down.
    EXPECT_EQ(world.scenes().sceneCount(), 2);
    EXPECT_NE(world.scenes().GetSceneByBuildIndex(1), nullptr);
    // Index 7 is outside the build list, so there is nothing to wait for: the operation comes back
    // already done, carrying an error.
    EXPECT_TRUE(world.scenes().UnloadSceneAsync(7).isDone());
    EXPECT_FALSE(world.scenes().UnloadSceneAsync(7).error().empty());
}

TEST_F(Game, AFaultySceneFileFailsTheLoadAndStopsTheRun) {
    sl::LogCapture log;
    sl::AsyncOperation op = world.scenes().LoadSceneAsync(2);
    world.Tick(kFrame);
    EXPECT_TRUE(op.isDone());
    EXPECT_NE(op.error().find("wrong_type.json: Track/Wall: MeshRenderer.castShadows"), std::string::npos)
        << op.error();
    EXPECT_EQ(world.scenes().sceneCount(), 1);
    // The fault comes up during Tick, so it is told in three places that have to agree: the
    // operation, the world's fatal state and a single line in the log.
    EXPECT_TRUE(world.hasFatal());
    EXPECT_EQ(world.fatalCode(), 2);
    EXPECT_EQ(world.fatalMessage(), op.error());
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u);
    // Nothing of it woke.
    EXPECT_TRUE(Calls().empty());
    // Index 9 lies past the three entries, and the synchronous call answers null.
    EXPECT_EQ(world.scenes().LoadScene(9), nullptr);
}

TEST_F(Game, AnExceptionInACompletionIsLoggedAndTheOthersStillRun) {
    sl::LogCapture log;
    sl::AsyncOperation op = world.scenes().LoadSceneAsync(1);
    bool second = false;
    // Subscribed ahead of the other one, so an exception that got out of the completion loop would
    // keep the second from running.
    op.OnCompleted([] { throw std::runtime_error("listener failed"); });
    op.OnCompleted([&] { second = true; });
    world.Tick(kFrame);
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "listener failed"));
    EXPECT_EQ(world.scenes().sceneCount(), 2);
}

// An unload goes by the scene an object belongs to now, not by the one that created it: Enemy
// outlives its level, and Lent goes down with it.
TEST_F(Game, AnObjectPutUnderAnObjectOfAnotherSceneMovesToThatScene) {
    world.scenes().LoadSceneAsync(1);
    world.Tick(kFrame);
    sl::Scene* level = world.scenes().GetSceneByBuildIndex(1);
    // A level object kept by a service (it must survive the level) and a service object lent to the level.
    sl::GameObject* enemy = level->Find("Enemy");
    enemy->transform().SetParent(&service->transform());
    sl::GameObject& lent = services->CreateGameObject("Lent");
    // This child is never moved itself; it has to change scene along with its parent.
    services->CreateGameObject("LentChild", &lent.transform());
    lent.transform().SetParent(&level->Find("Track")->transform());
    EXPECT_EQ(&enemy->scene(), services);
    EXPECT_EQ(services->Find("Service/Enemy"), enemy);
    EXPECT_EQ(&lent.scene(), level);
    EXPECT_NE(level->Find("Track/Lent/LentChild"), nullptr);
    EXPECT_EQ(services->Find("LentChild"), nullptr);
    sl::Ref<sl::GameObject> lentRef(&lent);

    world.scenes().UnloadSceneAsync(level);
    world.Tick(kFrame);
    // From here on lent is a reference to a destroyed object, so the Ref is what may be asked.
    EXPECT_FALSE(lentRef);
    ASSERT_NE(services->Find("Service/Enemy"), nullptr);
    EXPECT_EQ(services->Find("Service/Enemy")->GetComponent<Recorder>()->label, "Enemy");
    EXPECT_EQ(service->transform().childCount(), 1);
    // Runs on with the level gone, so that a leftover use of it by Enemy or the service would
    // show.
    world.RunFrames(2);
}
