// The desktop window's start: from calling the front end to the first presented frame of level 1
// (a fresh data folder, so the consent is given and level 1 is the one played), with the time of
// each step on the way as counters in milliseconds. Needs a display: run it under Xvfb,
//   xvfb-run -a -s "-screen 0 1280x2400x24" build/window_bench
// Results on the development machine are kept in bench/results/.
#ifdef STOMPLINE_HAS_WINDOW
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Cli.h"
#include "app/window/WindowApp.h"
#include "platform/device/Log.h"

namespace {

struct DataDir {
    std::string path;
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stompline_window_bench_XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_WindowStartToLevelFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run it under xvfb-run");
        return;
    }
    sl::Log::SetConsoleEnabled(false);
    stompline::WindowStartTimes sum;
    double level = 0;
    for (auto _ : state) {
        DataDir data;
        stompline::LaunchOptions o;
        o.contentDir = STOMPLINE_CONTENT_DIR;
        o.dataDir = data.path;
        o.settings["ads"] = "always";
        o.settings["consent"] = "accept";  // a fresh folder would otherwise wait on the consent dialog
        o.frames = 600;                    // stops at the first frame of the level; this is the bound if it never comes
        stompline::WindowStartTimes t;
        const int code = stompline::RunWindow(o, &t);
        if (code != stompline::kExitOk || t.levelFrame == 0) {
            state.SkipWithError(("the window did not reach level 1, exit status " + std::to_string(code)).c_str());
            break;
        }
        // The time to the level's frame, without closing the window and the world afterwards.
        state.SetIterationTime(t.levelFrame);
        sum.sdl += t.sdl;
        sum.world += t.world - t.sdl;
        sum.window += t.window - t.world;
        sum.shaders += t.shaders - t.window;
        sum.audio += t.audio - t.shaders;
        sum.firstFrame += t.firstFrame - t.audio;
        level += t.levelFrame - t.firstFrame;
    }
    sl::Log::SetConsoleEnabled(true);
    const double n = static_cast<double>(state.iterations()) / 1000.0;  // mean, in milliseconds
    state.counters["sdl_ms"] = sum.sdl / n;
    state.counters["world_ms"] = sum.world / n;
    state.counters["window_ms"] = sum.window / n;
    state.counters["shaders_ms"] = sum.shaders / n;
    state.counters["audio_ms"] = sum.audio / n;
    state.counters["first_frame_ms"] = sum.firstFrame / n;
    state.counters["to_level_frame_ms"] = level / n;
}
BENCHMARK(BM_WindowStartToLevelFrame)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
#endif
