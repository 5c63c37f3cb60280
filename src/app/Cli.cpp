/*
 * Turns the command line into one filled LaunchOptions and hands it to a single run mode. The
 * parser writes flags and paths straight into the options, while numbers and fixed choices land in
 * local strings that are checked by hand afterwards. A check yields a message, or an empty string
 * for no fault, and the first message ends the parse with kExitBadInput. Folder defaults and the
 * pointer script are filled in only once the checks have passed, so until then an empty folder
 * path still means that none was given.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/CliValues.h"
#include "app/HeadlessRunner.h"

#ifdef STOMPLINE_HAS_WINDOW
#include "app/window/WindowApp.h"
#endif

namespace stompline {

namespace {

// Looks in order at the environment variable, at the folders above the running executable, and
// last at a path set at build time or a relative one. For /opt/game/build/stompline the walk tries
// /opt/game/build, /opt/game and /opt for content/build.json; it stops before the root folder, and
// the nearest match wins.
std::string FindContentDir() {
    if (const char* env = std::getenv("STOMPLINE_CONTENT")) return env;
    std::error_code ec;
    // With an error code a system without /proc does not throw here; the walk is skipped and the
    // fallback below is used.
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

// CLI11's own texts name parser types and ranges; these say what the option expects.
std::string PlainParseError(const CLI::App& app, const CLI::ParseError& e) {
    const std::string what = e.what();
    for (const CLI::Option* opt : app.get_options()) {
        for (const std::string& lname : opt->get_lnames()) {
            const std::string name = "--" + lname;
            // The option is recognised by how the library's message starts. The colon or space
            // after the name keeps an option from claiming the message of a longer one that begins
            // with the same letters.
            if (!what.starts_with(name + ":") && !what.starts_with(name + " ")) continue;
            // A repeated option arrives as an ArgumentMismatch too, so its wording is tested
            // before the type; otherwise it would be reported as lacking a value.
            if (what.find("At Most") != std::string::npos) return name + ": given more than once";
            if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) return name + ": expected a value after it";
            return name + ": the value is not one it takes";
        }
    }
    return what;
}

// Returns the first fault found, so the order of the checks decides which one is printed. The Read
// helpers are handed the fields of o to fill, so values that passed before the fault may already
// be stored.
std::string CheckOptionValues(const CLI::App& app, LaunchOptions& o, const std::string& frames, const std::string& seed,
                              const std::string& renderScale, const std::string& window, const std::string& consent,
                              const std::string& ads, const std::string& quality) {
    for (const std::string& extra : app.remaining()) {
        return (extra.starts_with("-") ? "unknown option " : "unexpected argument ") + extra + " (see --help)";
    }
    // Counts uses rather than looking at the text, so an empty value such as --seed "" is still
    // checked, while an option left out keeps the default already in o.
    const auto given = [&](const char* name) { return app.count(name) > 0; };
    if (given("--frames") && !ReadFrameCount(frames, o.frames))
        return ValueError("--frames", "a whole number of frames above 0", frames);
    if (given("--seed") && !ReadSeed(seed, o.seed))
        return ValueError("--seed", "a whole number from 0 to 2^64 - 1", seed);
    if (given("--render-scale") && !ReadNumberIn(renderScale, 0.1f, 1.0f, o.renderScale)) {
        return ValueError("--render-scale", "a number from 0.1 to 1", renderScale);
    }
    if (given("--window") && !ReadWindowSize(window, o.windowWidth, o.windowHeight)) {
        return ValueError("--window", "WxH such as 540x960, each from 64 to 8192", window);
    }
    if (o.headless && given("--screenshot"))
        return "--screenshot: a picture needs the window; leave out --headless (under Xvfb where there is no display)";
    if (given("--consent") && consent != "accept" && consent != "pending")
        return ValueError("--consent", "accept or pending", consent);
    if (given("--ads") && ads != "always" && ads != "never" && ads != "fail")
        return ValueError("--ads", "always, never or fail", ads);
    if (given("--quality") && quality != "low" && quality != "high" && quality != "auto") {
        return ValueError("--quality", "low, high or auto", quality);
    }
    // An empty path would quietly mean "the default", such as the player's own data folder.
    const std::pair<const char*, const std::string*> paths[] = {
        {"--data-dir", &o.dataDir}, {"--content", &o.contentDir}, {"--script", &o.scriptPath},
        {"--trace", &o.tracePath},  {"--scene", &o.scenePath},    {"--screenshot", &o.screenshotPath}};
    for (const auto& [name, value] : paths) {
        if (given(name) && value->empty()) return ValueError(name, "a path", "");
    }
    return "";
}
}  // namespace

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// /stompline under the root folder. With neither variable the folder is relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/stompline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/stompline";
    return ".stompline";
}

// Returns true only when a run should follow. False is not always a fault: help and version end
// here too, with their status in exitCode. After false, o may be partly filled and is not meant
// for a run.
bool ParseCommandLine(int argc, char** argv, LaunchOptions& o, int& exitCode) {
    CLI::App app{
        "Stompline: a one-finger 3D runner. Without --headless it opens a window; the left mouse button is the "
        "finger."};
    app.set_version_flag("--version", "stompline 0.1");
    std::string window;
    std::string consent;
    std::string ads = "always";
    std::string quality = "auto";
    // Read as text and checked below, so that every faulty value gets one plain line.
    std::string frames, seed, renderScale;
    app.add_flag("--headless", o.headless, "Run without a window: fixed frames of 1/60 s on a 1080 x 1920 screen");
    app.add_option("--frames", frames, "Number of frames to run (headless default 600; window: until closed)");
    app.add_option("--seed", seed, "Seed of the random source (same seed and script give the same run)");
    app.add_option("--data-dir", o.dataDir,
                   "Folder of saved data (default $XDG_DATA_HOME/stompline or ~/.local/share/stompline)");
    app.add_option("--content", o.contentDir,
                   "Folder of scenes, prefabs and assets (default: the game's content folder)");
    app.add_option("--script", o.scriptPath,
                   "Pointer script: lines 'FRAME down|move|up X Y', X and Y fractions from the bottom-left");
    app.add_option("--trace", o.tracePath, "Write game events as JSON lines to this file");
    app.add_option("--scene", o.scenePath,
                   "Play this level scene file in place of the saved level, with the build list's services scene");
    app.add_option("--window", window, "Window size WxH (default 540x960)");
    app.add_option("--screenshot", o.screenshotPath, "Render --frames frames, write the last one to this PNG and exit");
    app.add_option("--render-scale", renderScale,
                   "Draw the scene at this fraction (0.1 to 1) of the window's resolution");
    // The leading ! makes the flag store false, so giving it turns o.shadows off.
    app.add_flag("!--no-shadows", o.shadows, "Switch shadows off");
    app.add_flag("--dev-overlay", o.devOverlay,
                 "Window: open the developer overlay from the start (F1 opens and closes it)");
    app.add_flag("--bench", o.bench, "Report frames per second of the window front end and exit");
    app.add_option("--consent", consent,
                   "Answer to the consent dialog: accept, or pending to leave it open (headless default: accept; the "
                   "window asks)");
    app.add_option("--ads", ads,
                   "Simulated adverts: always (ready and paying), never (none ready), fail (shown, not paying)");
    app.add_option("--quality", quality,
                   "Render quality: auto (measured after the first level loads), or low or high at once");
    app.add_option("--ui-dump", o.uiDumpPath,
                   "At the end of the run, write every active UI element (path, rect as fractions from the "
                   "bottom-left, text, touchable) to this JSON file");
    app.add_flag("--profile", o.profile,
                 "Headless: print the mean and 99th percentile time of each frame phase at the end");
    app.add_flag("--check-content", o.checkContent, "Check every scene of the build list, print faults and exit");
    std::string levels;
    app.add_flag("--autoplay", o.autoplay, "The bot plays: it steers, fights and goes on through the end screens");
    app.add_option("--levels", levels, "With --autoplay: stop after this many levels are won");
    app.add_flag(
        "--shop", o.shop,
        "With --autoplay: before each run the bot buys a random hat when it can, then the upgrades its coins pay for");
    app.add_flag("--check-levels", o.checkLevels,
                 "Check every level of the build list and play each with the bot; one line per level, 2 on a fault");
    app.add_option("--record", o.recordPath, "Window: write the pointer input and each frame's time to this file");
    app.add_option("--replay", o.replayPath, "Headless: play a file written by --record (same seed, same trace)");
    app.allow_extras();  // reported below in plain words
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version are ParseErrors as well, so they are caught ahead of the general case,
        // which would report them as bad input. The exit call prints their text and gives the
        // status.
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::CallForVersion& e) {
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        PrintError(PlainParseError(app, e) + " (see --help)");
        exitCode = kExitBadInput;
        return false;
    } catch (const std::exception&) {
        // The parser reads a flag's "=value" as a number and throws outside its own errors for
        // one out of range (--no-shadows=99999999999999999999).
        std::string flag;
        for (int i = 1; i < argc && flag.empty(); ++i) {
            const std::string arg = argv[i];
            if (arg.starts_with("--") && arg.find('=') != std::string::npos) flag = arg.substr(0, arg.find('='));
        }
        PrintError((flag.empty() ? std::string("a flag") : flag) + ": takes no value here (see --help)");
        exitCode = kExitBadInput;
        return false;
    }
    // From here on problem holds the first fault, and each later check runs only while it is
    // empty, so one line is printed however many options clash.
    std::string problem = CheckOptionValues(app, o, frames, seed, renderScale, window, consent, ads, quality);
    if (problem.empty() && app.count("--levels") > 0) {
        long long n = 0;
        // n stays a long long until the upper bound is checked, so the cast to int below cannot
        // cut it short.
        if (!ReadFrameCount(levels, n) || n > 100000)
            problem = ValueError("--levels", "a whole number of levels from 1 to 100000", levels);
        else
            o.levels = static_cast<int>(n);
        if (problem.empty() && !o.autoplay) problem = "--levels: only with --autoplay";
    }
    if (problem.empty() && o.shop && !o.autoplay) problem = "--shop: only with --autoplay";
    if (problem.empty() && !o.recordPath.empty() && (o.headless || !o.replayPath.empty())) {
        problem = "--record: records a play in the window; a headless run is repeated by its seed and script";
    }
    if (problem.empty()) {
        const std::pair<const char*, const std::string*> paths[] = {{"--record", &o.recordPath},
                                                                    {"--replay", &o.replayPath}};
        // The loop does not stop at a fault: with both paths empty the message names --replay, the
        // later one.
        for (const auto& [name, value] : paths) {
            if (app.count(name) > 0 && value->empty()) problem = ValueError(name, "a path", "");
        }
    }
    if (problem.empty() && !o.replayPath.empty() && (o.autoplay || !o.scriptPath.empty())) {
        problem = "--replay: plays the recorded input alone; give no --script or --autoplay with it";
    }
    if (problem.empty() && !o.scriptPath.empty() && o.autoplay)
        problem = "--autoplay: the bot plays alone; give no --script with it";
    if (!problem.empty()) {
        PrintError(problem);
        exitCode = kExitBadInput;
        return false;
    }
    // Consent gets an entry only when given, since the default differs between headless and window
    // runs. Ads always has an entry, and quality auto is expressed by having none.
    if (!consent.empty()) o.settings["consent"] = consent;
    o.settings["ads"] = ads;
    if (quality != "auto") o.settings["quality"] = quality;
    if (o.contentDir.empty()) o.contentDir = FindContentDir();
    // Has to come before the next line, which fills dataDir: after it this test would no longer
    // see that no folder was given. Naming a --data-dir therefore turns fresh data off.
    o.benchFreshData = o.bench && !o.headless && o.dataDir.empty();  // the same start every time
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    // Read last, so the script file is opened only for a command line that passed every check. One
    // that fails to load ends with the same status as a bad option.
    if (!o.scriptPath.empty()) {
        std::string error;
        if (!LoadScript(o.scriptPath, o.script, error)) {
            PrintError(error);
            exitCode = kExitBadInput;
            return false;
        }
    }
    exitCode = kExitOk;
    return true;
}

// The order of the tests is the rule of precedence: --check-content with --headless only checks
// the content, and --replay is taken before --headless is looked at.
int RunMain(int argc, char** argv) {
    LaunchOptions options;
    int exitCode = kExitOk;
    if (!ParseCommandLine(argc, argv, options, exitCode)) return exitCode;
    if (options.checkContent) return CheckContent(options);
    if (options.checkLevels) return CheckLevels(options);
    if (!options.replayPath.empty()) return RunReplay(options);
    if (options.headless) return RunHeadless(options);
#ifdef STOMPLINE_HAS_WINDOW
    return RunWindow(options);
#else
    std::fprintf(stderr, "stompline: this build has no window front end yet; running headless instead.\n");
    return RunHeadless(options);
#endif
}

}  // namespace stompline
