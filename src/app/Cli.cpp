#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/HeadlessRunner.h"

#ifdef STOMPLINE_HAS_WINDOW
#include "app/window/WindowApp.h"
#endif

namespace stompline {

namespace {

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
    app.add_flag("--profile", o.profile, "Headless: print the mean and 99th percentile time of each frame phase at the end");
    app.add_flag("--check-content", o.checkContent, "Check every scene of the build list, print faults and exit");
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

int RunMain(int argc, char** argv) {
    LaunchOptions options;
    int exitCode = kExitOk;
    if (!ParseCommandLine(argc, argv, options, exitCode)) return exitCode;
    if (options.checkContent) return CheckContent(options);
    if (options.headless) return RunHeadless(options);
#ifdef STOMPLINE_HAS_WINDOW
    return RunWindow(options);
#else
    std::fprintf(stderr, "stompline: this build has no window front end yet; running headless instead.\n");
    return RunHeadless(options);
#endif
}

}  // namespace stompline
