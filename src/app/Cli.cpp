#include "app/Cli.h"

#include "app/UiDump.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/data/BuildList.h"
#include "platform/data/Layers.h"
#include "platform/data/SceneLoader.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Scene.h"

#ifdef STOMPLINE_HAS_WINDOW
#include "app/window/WindowApp.h"
#endif

namespace stompline {

namespace {
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

std::string FindContentDir() {
    if (const char* env = std::getenv("STOMPLINE_CONTENT")) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "content" / "build.json")) return (dir / "content").string();
        }
    }
#ifdef STOMPLINE_CONTENT_DIR
    return STOMPLINE_CONTENT_DIR;
#else
    return "content";
#endif
}
}  // namespace

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/stompline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/stompline";
    return ".stompline";
}

bool ParseCommandLine(int argc, char** argv, LaunchOptions& o, int& exitCode) {
    CLI::App app{"Stompline: a one-finger 3D runner. Without --headless it opens a window; the left mouse button is the finger."};
    app.set_version_flag("--version", "stompline 0.1");
    std::string window;
    std::string consent;
    std::string ads = "always";
    app.add_flag("--headless", o.headless, "Run without a window: fixed frames of 1/60 s on a 1080 x 1920 screen");
    app.add_option("--frames", o.frames, "Number of frames to run (headless default 600; window: until closed)")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed of the random source (same seed and script give the same run)");
    app.add_option("--data-dir", o.dataDir, "Folder of saved data (default $XDG_DATA_HOME/stompline or ~/.local/share/stompline)");
    app.add_option("--content", o.contentDir, "Folder of scenes, prefabs and assets (default: the game's content folder)");
    app.add_option("--script", o.scriptPath, "Pointer script: lines 'FRAME down|move|up X Y', X and Y fractions from the bottom-left");
    app.add_option("--trace", o.tracePath, "Write game events as JSON lines to this file");
    app.add_option("--scene", o.scenePath, "Play this one scene file instead of the build list");
    app.add_option("--window", window, "Window size WxH (default 540x960)");
    app.add_option("--screenshot", o.screenshotPath, "Render --frames frames, write the last one to this PNG and exit");
    app.add_option("--render-scale", o.renderScale, "Draw the scene at this fraction of the window's resolution")
        ->check(CLI::Range(0.1f, 1.0f));
    app.add_flag("!--no-shadows", o.shadows, "Switch shadows off");
    app.add_flag("--bench", o.bench, "Report frames per second of the window front end and exit");
    app.add_option("--consent", consent, "Answer to the consent dialog: accept, or pending to leave it open (headless default: accept; the window asks)")
        ->check(CLI::IsMember({"accept", "pending"}));
    app.add_option("--ads", ads, "Simulated adverts: always (ready and paying), never (none ready), fail (shown, not paying)")
        ->check(CLI::IsMember({"always", "never", "fail"}));
    app.add_option("--ui-dump", o.uiDumpPath,
                   "At the end of the run, write every active UI element (path, rect as fractions from the bottom-left, text, touchable) to this JSON file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::CallForVersion& e) {
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "stompline: %s (see --help)\n", e.what());
        exitCode = kExitBadInput;
        return false;
    }
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0, tail = 0;
        if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &tail) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "stompline: --window: expected WxH such as 540x960, got \"%s\"\n", window.c_str());
            exitCode = kExitBadInput;
            return false;
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    if (!consent.empty()) o.settings["consent"] = consent;
    o.settings["ads"] = ads;
    if (o.contentDir.empty()) o.contentDir = FindContentDir();
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (!o.scriptPath.empty()) {
        std::string error;
        if (!LoadScript(o.scriptPath, o.script, error)) {
            std::fprintf(stderr, "stompline: %s\n", error.c_str());
            exitCode = kExitBadInput;
            return false;
        }
    }
    exitCode = kExitOk;
    return true;
}

std::unique_ptr<sl::World> CreateGameWorld(const LaunchOptions& o, int& exitCode) {
    std::vector<sl::BuildEntry> build;
    std::string error;
    if (!o.scenePath.empty()) {
        build.push_back({sl::SceneNameFromPath(o.scenePath), std::filesystem::absolute(o.scenePath).string(), nullptr});
    } else if (!sl::LoadBuildList(o.contentDir + "/build.json", build, error)) {
        std::fprintf(stderr, "stompline: %s\n", error.c_str());
        exitCode = kExitBadInput;
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "stompline: cannot create the data folder %s: %s\n", o.dataDir.c_str(), ec.message().c_str());
        exitCode = kExitBadInput;
        return nullptr;
    }
    sl::WorldOptions wo;
    wo.contentDir = o.contentDir;
    wo.dataDir = o.dataDir;
    wo.seed = o.seed;
    wo.headless = o.headless;
    wo.settings = o.settings;
    auto world = std::make_unique<sl::World>(wo);
    world->scenes().SetBuildList(build);
    {
        sl::LogCapture quiet;  // reported below as the one line of this fault
        if (const std::string& layers = world->System<sl::Layers>().loadError(); !layers.empty()) {
            std::fprintf(stderr, "stompline: %s\n", layers.c_str());
            exitCode = kExitBadInput;
            return nullptr;
        }
    }
    // Refuse a faulty scene before anything plays, so nothing half-runs.
    for (const auto& entry : build) {
        if (!sl::SceneLoader::Validate(*world, world->ContentPath(entry.path), &error)) {
            std::fprintf(stderr, "stompline: %s\n", error.c_str());
            exitCode = kExitBadInput;
            return nullptr;
        }
    }
    if (!o.tracePath.empty() && !world->trace().Open(o.tracePath)) {
        std::fprintf(stderr, "stompline: cannot write the trace file %s\n", o.tracePath.c_str());
        exitCode = kExitBadInput;
        return nullptr;
    }
    sl::World* w = world.get();
    world->scenes().sceneLoaded.push_back([w](sl::Scene& s) {
        w->trace().Write("scene_loaded", {{"build_index", s.buildIndex()}, {"name", s.name()}});
    });
    world->time().SetScreenSize(kReferenceWidth, kReferenceHeight);
    if (!world->scenes().LoadScene(0, &error)) {
        std::fprintf(stderr, "stompline: %s\n", error.c_str());
        exitCode = kExitBadInput;
        return nullptr;
    }
    exitCode = kExitOk;
    return world;
}

void FeedScript(sl::World& world, const std::vector<ScriptEvent>& script, size_t& cursor) {
    const long long frame = world.time().frameCount();
    while (cursor < script.size() && script[cursor].frame <= frame) {
        const ScriptEvent& e = script[cursor++];
        const float w = static_cast<float>(world.time().screenWidth());
        const float h = static_cast<float>(world.time().screenHeight());
        world.pointer().Queue({e.action, {e.x * w, e.y * h}});
        // Shortest text of the float, so the trace shows 0.1 as the script wrote it.
        const auto exact = [](float v) { return std::stod(fmt::format("{}", v)); };
        world.trace().Write("pointer", {{"action", ActionName(e.action)}, {"x", exact(e.x)}, {"y", exact(e.y)}});
    }
}

int RunHeadless(const LaunchOptions& o) {
    int exitCode = kExitOk;
    auto world = CreateGameWorld(o, exitCode);
    if (!world) return exitCode;
    const long long frames = o.frames > 0 ? o.frames : 600;
    size_t cursor = 0;
    for (long long i = 0; i < frames && !world->quitRequested() && !world->hasFatal(); ++i) {
        FeedScript(*world, o.script, cursor);
        world->Tick(kHeadlessFrameTime);
    }
    const int code = FinishUiDump(*world, o, world->hasFatal() ? world->fatalCode() : kExitOk);
    world->trace().Flush();
    if (world->prefs().dirty()) world->prefs().Save();
    return code;
}

int FinishUiDump(sl::World& world, const LaunchOptions& o, int code) {
    if (o.uiDumpPath.empty()) return code;
    std::string error;
    if (WriteUiDump(world, o.uiDumpPath, error)) return code;
    std::fprintf(stderr, "stompline: %s\n", error.c_str());
    return code == kExitOk ? kExitBadInput : code;
}

int RunMain(int argc, char** argv) {
    LaunchOptions options;
    int exitCode = kExitOk;
    if (!ParseCommandLine(argc, argv, options, exitCode)) return exitCode;
    if (options.headless) return RunHeadless(options);
#ifdef STOMPLINE_HAS_WINDOW
    return RunWindow(options);
#else
    std::fprintf(stderr, "stompline: this build has no window front end yet; running headless instead.\n");
    return RunHeadless(options);
#endif
}

}  // namespace stompline
