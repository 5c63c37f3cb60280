#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Script.h"

namespace sl {
class World;
}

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
    std::map<std::string, std::string> settings;  // consent, ads, ...
    std::vector<ScriptEvent> script;
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;   // faulty scene, script or command line
inline constexpr int kExitNoDisplay = 3;

// Parses argv; on error prints one line and returns false with the exit status in exitCode.
bool ParseCommandLine(int argc, char** argv, LaunchOptions& options, int& exitCode);
std::string DefaultDataDir();

// Builds the world for the options: build list, validated scenes, trace, scene 0 loaded.
// Null (after printing one line) when something the user gave is faulty.
std::unique_ptr<sl::World> CreateGameWorld(const LaunchOptions& options, int& exitCode);
// Feeds the scripted events due at the world's current frame into its pointer.
void FeedScript(sl::World& world, const std::vector<ScriptEvent>& script, size_t& cursor);

int RunHeadless(const LaunchOptions& options);
// Writes the --ui-dump file when one was asked for; returns the run's exit status, or the bad
// input status (after one line) when the file cannot be written.
int FinishUiDump(sl::World& world, const LaunchOptions& options, int code);
int RunMain(int argc, char** argv);

}  // namespace stompline
