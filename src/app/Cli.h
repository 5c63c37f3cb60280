#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Script.h"

namespace stompline {

// What the command line asked for.
struct LaunchOptions {
    bool headless = false;
    long long frames = -1;  // -1: until quit (window) / 600 frames (headless)
    unsigned long long seed = 1;
    std::string dataDir;
    std::string contentDir;
    std::string scriptPath;
    std::string tracePath;
    std::string scenePath;
    std::string screenshotPath;
    std::string uiDumpPath;  // --ui-dump: the screen's UI elements at the end of the run
    int windowWidth = 540;
    int windowHeight = 960;
    bool shadows = true;
    float renderScale = 1.0f;
    bool bench = false;
    bool devOverlay = false;                      // the window's developer overlay open from the start (F1 toggles it)
    bool benchFreshData = false;                  // --bench without --data-dir: a fresh folder, removed afterwards
    bool profile = false;                         // headless: print the time of each frame phase at the end
    bool checkContent = false;                    // check every scene of the build list and exit
    bool autoplay = false;                        // the bot plays (headless or in the window)
    int levels = 0;                               // autoplay: stop after this many levels are won (0: not given)
    bool shop = false;                            // autoplay: the bot buys the upgrades its coins pay for
    bool checkLevels = false;                     // check and play every level of the build list with the bot
    std::string recordPath;                       // window: write the pointer input and each frame's time here
    std::string replayPath;                       // headless: play a recording made with --record
    std::map<std::string, std::string> settings;  // consent, ads, ...
    std::vector<ScriptEvent> script;
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;  // faulty scene, script or command line
inline constexpr int kExitNoDisplay = 3;

// Parses argv; on error prints one line and returns false with the exit status in exitCode.
bool ParseCommandLine(int argc, char** argv, LaunchOptions& options, int& exitCode);
std::string DefaultDataDir();

int RunMain(int argc, char** argv);

}  // namespace stompline
