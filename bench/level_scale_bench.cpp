// One real level made 1, 2, 5, 10 and 20 times its length: copies of its track stretch laid end
// to end past the duel, where the runner never goes. What the far copies cost is what the engine
// spends on things far from the runner. Start-up (creating the game until the first frame of the
// level), the mean frame and its 99th percentile over a fixed run with a finger (the runner runs,
// dies, and the level is loaded again three times), and the same over the frames that neither
// unload nor load the level (us_run_*).
//
// STOMPLINE_SCALE_LEVEL picks the level (default level23). Start-up instructions are counted with
//   valgrind --tool=callgrind --instr-atstart=no build/level_scale_bench --benchmark_filter='BM_LevelStartUp/20/'
// (the start-ups, three of them, are the only stretches with instrumentation on).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/HeadlessRunner.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stompline_scale_XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string LevelName() {
    const char* env = std::getenv("STOMPLINE_SCALE_LEVEL");
    return env && *env ? env : "level23";
}

void Shift(nlohmann::json& object, double dz) {
    if (!object.contains("position")) object["position"] = {0, 0, 0};
    object["position"][2] = object["position"][2].get<double>() + dz;
}

// Copies of the track's scenery and items (not the duel, the final wall or the level's
// singletons), each copy one stretch further on. Ids are renamed per copy so references stay
// inside their copy.
bool WriteLongLevel(const std::string& out, int times, std::string& error) {
    const std::string path = std::string(STOMPLINE_CONTENT_DIR) + "/scenes/" + LevelName() + ".json";
    std::ifstream in(path);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("objects")) {
        error = path + ": cannot be read";
        return false;
    }
    constexpr double kStretch = 400.0;  // past the duel of every level
    for (nlohmann::json& root : doc["objects"]) {
        const std::string name = root.value("name", "");
        if (name != "TrackItems" && name != "Track") continue;
        nlohmann::json copies = nlohmann::json::array();
        for (int k = 1; k < times; ++k) {
            for (const nlohmann::json& child : root["children"]) {
                const std::string childName = child.value("name", "");
                if (childName == "Duel" || childName == "FinalWall") continue;
                std::string text = child.dump();
                // Ids and references to them become this copy's own.
                nlohmann::json copy = nlohmann::json::parse(text);
                std::function<void(nlohmann::json&)> rename = [&](nlohmann::json& j) {
                    if (j.is_object()) {
                        for (auto it = j.begin(); it != j.end(); ++it) {
                            if ((it.key() == "id" || it.key() == "ref") && it.value().is_string()) {
                                it.value() = it.value().get<std::string>() + "~" + std::to_string(k);
                            } else {
                                rename(it.value());
                            }
                        }
                    } else if (j.is_array()) {
                        for (auto& e : j) rename(e);
                    }
                };
                rename(copy);
                copy["name"] = childName + "~" + std::to_string(k);
                Shift(copy, kStretch * k);
                copies.push_back(std::move(copy));
            }
        }
        for (auto& c : copies) root["children"].push_back(std::move(c));
    }
    doc.erase("generated");
    std::ofstream o(out);
    o << doc.dump();
    return static_cast<bool>(o);
}

stompline::LaunchOptions Options(const std::string& data, const std::string& scene) {
    stompline::LaunchOptions o;
    o.headless = true;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    o.dataDir = data;
    o.scenePath = scene;
    o.settings["ads"] = "always";
    o.settings["consent"] = "accept";
    return o;
}

// The finger touches once the loading cover has lifted (which starts the run), drags left and
// right, and lifts and touches again every four seconds, so the run starts again after each
// death and reload of the level.
std::vector<stompline::ScriptEvent> FingerPath(long long frames) {
    constexpr long long kFirst = 150;
    std::vector<stompline::ScriptEvent> s;
    s.push_back({kFirst, sl::PointerAction::Down, 0.5f, 0.3f});
    for (long long f = kFirst + 4; f < frames - 2; f += 4) {
        const float x = 0.5f + 0.3f * static_cast<float>(std::sin(static_cast<double>(f - kFirst) / 90.0));
        if ((f - kFirst) % 240 == 236) {
            s.push_back({f, sl::PointerAction::Up, x, 0.3f});
            s.push_back({f + 2, sl::PointerAction::Down, x, 0.3f});
        } else {
            s.push_back({f, sl::PointerAction::Move, x, 0.3f});
        }
    }
    s.push_back({frames - 2, sl::PointerAction::Up, 0.5f, 0.3f});
    return s;
}

size_t ObjectCount(sl::World& world) {
    size_t n = 0;
    for (int i = 0; i < world.scenes().sceneCount(); ++i) {
        if (sl::Scene* s = world.scenes().GetSceneAt(i)) n += s->objectCount();
    }
    return n;
}

// Creates the game and runs frames until one frame of the level has run.
std::unique_ptr<sl::World> StartLevel(const std::string& data, const std::string& scene) {
    int code = 0;
    auto world = stompline::CreateGameWorld(Options(data, scene), code);
    if (!world) return nullptr;
    int frames = 0;
    while (!world->scenes().GetSceneByBuildIndex(1) && frames < 600) {
        world->Tick(kFrame);
        ++frames;
    }
    world->Tick(kFrame);
    return world->scenes().GetSceneByBuildIndex(1) ? std::move(world) : nullptr;
}

void BM_LevelStartUp(benchmark::State& state) {
    sl::Log::SetConsoleEnabled(false);
    TempDir dir;
    const std::string scene = dir.path + "/" + LevelName() + "_x" + std::to_string(state.range(0)) + ".json";
    std::string error;
    if (!WriteLongLevel(scene, static_cast<int>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir data;
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        auto world = StartLevel(data.path, scene);
        CALLGRIND_STOP_INSTRUMENTATION;
        state.PauseTiming();
        if (!world) {
            state.SkipWithError("the level did not start");
            break;
        }
        objects = ObjectCount(*world);
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    sl::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LevelStartUp)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LevelFrame(benchmark::State& state) {
    sl::Log::SetConsoleEnabled(false);
    TempDir dir;
    const std::string scene = dir.path + "/" + LevelName() + "_x" + std::to_string(state.range(0)) + ".json";
    std::string error;
    if (!WriteLongLevel(scene, static_cast<int>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    constexpr long long kFrames = 3000;
    const auto script = FingerPath(kFrames);
    std::vector<double> times, steady;
    long long loads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir data;
        auto world = StartLevel(data.path, scene);
        if (!world) {
            state.SkipWithError("the level did not start");
            break;
        }
        size_t cursor = 0;
        const auto levelObjects = [&world] {
            const sl::Scene* s = world->scenes().GetSceneByBuildIndex(1);
            return s ? s->objectCount() : 0;
        };
        size_t objects = levelObjects();
        state.ResumeTiming();
        for (long long i = 0; i < kFrames && !world->quitRequested(); ++i) {
            stompline::FeedScript(*world, script, cursor);
            const auto t0 = std::chrono::steady_clock::now();
            world->Tick(kFrame);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            times.push_back(us);
            // Frames that unload or load the level (its objects come or go by the thousand) are
            // start-up work: the others are also counted on their own.
            const size_t now = levelObjects();
            const size_t change = now > objects ? now - objects : objects - now;
            if (change < 100) {
                steady.push_back(us);
            } else if (now > objects) {
                ++loads;
            }
            objects = now;
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    sl::Log::SetConsoleEnabled(true);
    if (times.empty()) return;
    const auto report = [&state](std::vector<double>& t, const char* mean, const char* p99) {
        double sum = 0;
        for (double v : t) sum += v;
        std::sort(t.begin(), t.end());
        state.counters[mean] = sum / static_cast<double>(t.size());
        state.counters[p99] = t[std::min(t.size() - 1, t.size() * 99 / 100)];
    };
    report(times, "us_frame_mean", "us_frame_p99");
    if (!steady.empty()) report(steady, "us_run_mean", "us_run_p99");
    state.counters["loads"] = static_cast<double>(loads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
