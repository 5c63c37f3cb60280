// Frame cost of a whole level headless, at its heaviest: the level with the most bodies, first
// run straight through (everything in the middle lane smashed, caught or dodged), then with every
// wall, house, cannon, character and hand on it broken in the same frame, bricks and ragdolls
// flying and coming to rest. The goal: under 1 ms per frame. BM_TrackObjectsMade counts the scene
// objects the warm level makes per frame (the goal: none; effects, debris and coins are reused);
// BM_BotLevelsObjectsMade counts them over every level played by the bot, duel and finish included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/bot/AutoPlayer.h"
#include "app/bot/RunTally.h"
#include "flow/GameC.h"
#include "flow/LevelsController.h"
#include "flow/SceneLevelsProvider.h"
#include "platform/data/BuildList.h"
#include "platform/device/Log.h"
#include "platform/input/Pointer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/BrisvaleManager.h"
#include "player/PlayerController.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"
#include "world/characters/CollosalTitan.h"
#include "world/characters/SillyTitan.h"
#include "world/characters/Villager.h"
#include "world/destructibles/DestructableHouse.h"
#include "world/destructibles/DestructableWall.h"
#include "world/destructibles/TitanHand.h"
#include "world/traps/CannonController.h"
#include "world/traps/GapTrap.h"
#include "world/traps/LogTrap.h"
#include "world/traps/SawBladeTrap.h"
#include "world/traps/SpikesPitTrap.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game on its real content behind a services scene built in code, at one level.
struct LevelRun {
    std::unique_ptr<sl::World> world;
    sl::Scene* level = nullptr;
    PlayerController* player = nullptr;

    bool Start(int n) {
        sl::WorldOptions o;
        o.contentDir = STOMPLINE_CONTENT_DIR;
        o.settings["ads"] = "never";
        o.settings["consent"] = "accept";
        world = std::make_unique<sl::World>(o);
        std::vector<sl::BuildEntry> build;
        std::string error;
        if (!sl::LoadBuildList(world->ContentPath("build.json"), build, error)) return false;
        build[0] = {"boot", "", [](sl::Scene& s) {
                        s.CreateGameObject("Brisvale").AddComponent<sl::BrisvaleManager>();
                        s.CreateGameObject("Save").AddComponent<SaveLoadSystem>();
                        s.CreateGameObject("Ads").AddComponent<AdController>();
                        auto& levels = s.CreateGameObject("Levels");
                        levels.AddComponent<SceneLevelsProvider>();
                        levels.AddComponent<LevelsController>();
                        s.CreateGameObject("Game").AddComponent<GameC>();
                    }};
        world->scenes().SetBuildList(build);
        if (!world->scenes().LoadScene(0, &error)) return false;
        SLS::Data().Game.Level.SetValue(n);
        for (int i = 0; i < 600 && !level; ++i) {
            world->Tick(kFrame);
            sl::Scene* s = world->scenes().GetSceneAt(1);
            if (s && s->buildIndex() == n) level = s;
        }
        if (!level) return false;
        world->Tick(kFrame);
        sl::GameObject* p = level->Find("Player");
        player = p ? p->GetComponent<PlayerController>() : nullptr;
        return player != nullptr;
    }
    void Tap() {
        const sl::Vec2 at(540, 768);
        world->pointer().Queue({sl::PointerAction::Down, at});
        world->Tick(kFrame);
        world->pointer().Queue({sl::PointerAction::Up, at});
        world->Tick(kFrame);
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (sl::GameObject* root : level->GetRootGameObjects()) {
            for (T* t : root->GetComponentsInChildren<T>()) out.push_back(t);
        }
        return out;
    }
    size_t Bodies() const { return All<sl::Rigidbody>().size(); }
    // The runner goes on through everything: the traps are taken away (they cost nothing per
    // frame but would stop the run).
    void Disarm() {
        for (auto* c : All<SawBladeTrap>()) world->Destroy(c);
        for (auto* c : All<SpikesPitTrap>()) world->Destroy(c);
        for (auto* c : All<LogTrap>()) c->SetInteractionAvailable(false);
        for (auto* c : All<GapTrap>()) world->Destroy(c);
        world->Tick(kFrame);
    }
    void BreakEverything() {
        for (auto* w : All<DestructableWall>()) w->Interact(player);
        for (auto* h : All<DestructableHouse>()) h->Interact(player);
        for (auto* v : All<Villager>()) {
            v->Interact(player);
            v->PlayDeath();
        }
        for (auto* t : All<SillyTitan>()) {
            t->Interact(player);
            t->PlayDeath(true, true);
        }
        for (auto* t : All<CollosalTitan>()) t->CutHead(player, false);
        for (auto* h : All<TitanHand>()) h->Interact(player);
    }
};

// The level of the build list with the most bodies once loaded.
int HeaviestLevel() {
    static int heaviest = [] {
        sl::Log::SetConsoleLevel(sl::LogLevel::Error);
        int best = 1;
        size_t most = 0;
        for (int n = 1; n <= 23; ++n) {
            LevelRun run;
            if (!run.Start(n)) continue;
            const size_t bodies = run.Bodies();
            if (bodies > most) {
                most = bodies;
                best = n;
            }
        }
        return best;
    }();
    return heaviest;
}

void Report(benchmark::State& state, LevelRun& run, double worst) {
    state.counters["level"] = run.level->buildIndex();
    state.counters["bodies"] = static_cast<double>(run.Bodies());
    state.counters["worst_ms"] = worst * 1000.0;
}

// One iteration is one frame of the straight run, from the first touch on.
void BM_TrackRun(benchmark::State& state) {
    LevelRun run;
    if (!run.Start(HeaviestLevel())) {
        state.SkipWithError("level did not load");
        return;
    }
    run.Disarm();
    run.Tap();
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run.world->Tick(kFrame);
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, run, worst);
    state.counters["z"] = run.player->transform().position().z;
}
BENCHMARK(BM_TrackRun)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// One iteration is one frame after everything on the level broke at once.
void BM_TrackAllBroken(benchmark::State& state) {
    LevelRun run;
    if (!run.Start(HeaviestLevel())) {
        state.SkipWithError("level did not load");
        return;
    }
    run.Disarm();
    run.Tap();
    run.BreakEverything();
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run.world->Tick(kFrame);
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, run, worst);
}
BENCHMARK(BM_TrackAllBroken)->Iterations(300)->Unit(benchmark::kMicrosecond);

// One iteration is one frame of the straight run after its first three seconds; the level then
// breaks everything at once halfway. Counters: scene objects made per frame once warm, and in all.
void BM_TrackObjectsMade(benchmark::State& state) {
    LevelRun run;
    if (!run.Start(HeaviestLevel())) {
        state.SkipWithError("level did not load");
        return;
    }
    run.Disarm();
    const uint64_t atLoad = run.world->gameObjectsMade();
    run.Tap();
    for (int i = 0; i < 180; ++i) run.world->Tick(kFrame);
    const uint64_t warm = run.world->gameObjectsMade();
    int64_t frames = 0;
    for (auto _ : state) {
        if (++frames == state.max_iterations / 2) run.BreakEverything();
        run.world->Tick(kFrame);
    }
    const uint64_t made = run.world->gameObjectsMade() - warm;
    state.counters["level"] = run.level->buildIndex();
    state.counters["objects_at_load"] = static_cast<double>(atLoad);
    state.counters["objects_first_3s"] = static_cast<double>(warm - atLoad);
    state.counters["objects_made_warm"] = static_cast<double>(made);
    state.counters["objects_per_frame"] = frames ? static_cast<double>(made) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_TrackObjectsMade)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Every level of the build list played by the bot from its load to its win screen: the run, the
// duel, the throw down the finish and the end screen. Counters: scene objects made once the level
// had run three seconds, in the level that made most, and in all levels together.
void BM_BotLevelsObjectsMade(benchmark::State& state) {
    sl::Log::SetConsoleLevel(sl::LogLevel::Error);
    constexpr long long kWarmFrames = 180, kMaxFrames = 6000, kAfterEnd = 180;
    for (auto _ : state) {
        uint64_t worst = 0, all = 0;
        int worstLevel = 0, played = 0, decided = 0;
        long long frames = 0;
        for (int n = 1; n <= 23; ++n) {
            char dir[] = "/tmp/track-bench-XXXXXX";
            if (!mkdtemp(dir)) {
                state.SkipWithError("no temporary data folder");
                return;
            }
            stompline::LaunchOptions o;
            o.headless = true;
            o.seed = 7;
            o.dataDir = dir;
            o.contentDir = STOMPLINE_CONTENT_DIR;
            char name[32];
            std::snprintf(name, sizeof name, "/scenes/level%02d.json", n);
            o.scenePath = std::string(STOMPLINE_CONTENT_DIR) + name;
            o.settings["consent"] = "accept";
            o.settings["ads"] = "always";
            int exitCode = 0;
            std::unique_ptr<sl::World> world = stompline::CreateGameWorld(o, exitCode);
            if (!world) {
                std::filesystem::remove_all(dir);
                continue;
            }
            stompline::AutoPlayer bot;
            stompline::RunTally tally(*world);
            long long loadedAt = -1, endAt = -1;
            uint64_t warm = 0, last = 0;
            sl::Scene* level = nullptr;
            for (long long f = 0; f < kMaxFrames; ++f) {
                if (loadedAt < 0 && !tally.levels().empty()) {
                    loadedAt = f;
                    level = world->scenes().GetSceneAt(1);
                }
                // The end screen's button loads the next level: that load is not play.
                if (level && (world->scenes().sceneCount() != 2 || world->scenes().GetSceneAt(1) != level)) break;
                if (loadedAt >= 0 && f == loadedAt + kWarmFrames) warm = world->gameObjectsMade();
                if (endAt < 0 && !tally.levels().empty() && tally.levels().front().decided) endAt = f;
                if (endAt >= 0 && f >= endAt + kAfterEnd && f > loadedAt + kWarmFrames) break;
                last = world->gameObjectsMade();
                stompline::FeedEvents(*world, bot.Decide(*world));
                world->Tick(kFrame);
                ++frames;
            }
            if (loadedAt >= 0) {
                // Up to the last frame that still ran on this level alone.
                const uint64_t made = last > warm ? last - warm : 0;
                ++played;
                decided += endAt >= 0;
                all += made;
                if (made > worst || worstLevel == 0) {
                    worst = made;
                    worstLevel = n;
                }
            }
            world.reset();
            std::filesystem::remove_all(dir);
        }
        state.counters["levels"] = played;
        state.counters["levels_ended"] = decided;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["objects_made_warm_all"] = static_cast<double>(all);
        state.counters["objects_made_warm_worst"] = static_cast<double>(worst);
        state.counters["worst_level"] = worstLevel;
    }
}
BENCHMARK(BM_BotLevelsObjectsMade)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
