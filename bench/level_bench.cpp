// A real level played headless with a fixed finger path: the start to the first frame, and the
// time of each phase of the frame (mean over the run, in microseconds, as counters).
// Results on the development machine are kept in bench/results/.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/HeadlessRunner.h"
#include "platform/device/Log.h"
#include "platform/loop/FrameProfile.h"
#include "platform/loop/World.h"
#include "platform/object/SceneManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A fresh data folder per run: every run starts on level 1 with the consent given.
struct DataDir {
    std::string path;
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stompline_bench_XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

stompline::LaunchOptions Options(const std::string& data) {
    stompline::LaunchOptions o;
    o.headless = true;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    o.dataDir = data;
    o.settings["ads"] = "always";
    return o;
}

// Touch after the level is up, then sweep left and right across the track.
std::vector<stompline::ScriptEvent> FingerPath(long long frames) {
    std::vector<stompline::ScriptEvent> s;
    s.push_back({30, sl::PointerAction::Down, 0.5f, 0.3f});
    for (long long f = 32; f < frames - 2; f += 4) {
        const float x = 0.5f + 0.35f * static_cast<float>(std::sin(static_cast<double>(f) * 0.05));
        s.push_back({f, sl::PointerAction::Move, x, 0.3f});
    }
    s.push_back({frames - 2, sl::PointerAction::Up, 0.5f, 0.3f});
    return s;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    sl::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        DataDir data;
        int code = 0;
        auto world = stompline::CreateGameWorld(Options(data.path), code);
        if (!world) {
            state.SkipWithError("the game did not start");
            break;
        }
        // The services scene asks for level 1 on its first frames; count until a frame of it ran.
        int frames = 0;
        while (!world->scenes().GetSceneByBuildIndex(1) && frames < 600) {
            world->Tick(kFrame);
            ++frames;
        }
        world->Tick(kFrame);
        state.PauseTiming();
        if (!world->scenes().GetSceneByBuildIndex(1)) state.SkipWithError("level 1 never loaded");
        state.counters["frames_to_level"] = frames;
        world.reset();
        state.ResumeTiming();
    }
    sl::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LevelOnePhases(benchmark::State& state) {
    const long long frames = state.range(0);
    sl::Log::SetConsoleEnabled(false);
    const auto script = FingerPath(frames);
    std::vector<double> sums(sl::FrameProfile::kPhases, 0.0);
    double frameSum = 0;
    long long measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DataDir data;
        int code = 0;
        auto world = stompline::CreateGameWorld(Options(data.path), code);
        if (!world) {
            state.SkipWithError("the game did not start");
            break;
        }
        world->profile().SetEnabled(true);
        size_t cursor = 0;
        state.ResumeTiming();
        for (long long i = 0; i < frames && !world->quitRequested(); ++i) {
            stompline::FeedScript(*world, script, cursor);
            world->Tick(kFrame);
        }
        state.PauseTiming();
        const sl::FrameProfile& p = world->profile();
        for (size_t f = 0; f < p.frames(); ++f) {
            for (size_t k = 0; k < sl::FrameProfile::kPhases; ++k) {
                const double s = p.Seconds(f, static_cast<sl::ProfilePhase>(k));
                sums[k] += s;
                frameSum += s;
            }
        }
        measured += static_cast<long long>(p.frames());
        world.reset();
        state.ResumeTiming();
    }
    sl::Log::SetConsoleEnabled(true);
    if (measured == 0) return;
    for (size_t k = 0; k < sl::FrameProfile::kPhases; ++k) {
        state.counters[std::string("us_") + sl::ProfilePhaseName(static_cast<sl::ProfilePhase>(k))] =
            sums[k] / static_cast<double>(measured) * 1e6;
    }
    state.counters["us_frame"] = frameSum / static_cast<double>(measured) * 1e6;
}
BENCHMARK(BM_LevelOnePhases)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
