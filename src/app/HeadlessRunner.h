#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "app/Cli.h"

namespace sl {
class World;
}

namespace stompline {

// Builds the world for the options: build list, validated scenes, trace, scene 0 loaded.
// Null (after printing one line) when something the user gave is faulty. `prepare` sees the
// world before scene 0 loads, so a front end's devices (storage, vibration) serve its first save.
std::unique_ptr<sl::World> CreateGameWorld(const LaunchOptions& options, int& exitCode,
                                           const std::function<void(sl::World&)>& prepare = {});
// Feeds the scripted events due at the world's current frame into its pointer.
void FeedScript(sl::World& world, const std::vector<ScriptEvent>& script, size_t& cursor);

// Feeds these events into the pointer now, traced as scripted events are.
void FeedEvents(sl::World& world, const std::vector<ScriptEvent>& events);

int RunHeadless(const LaunchOptions& options);
// Plays a --record file headless: its seed, settings, screen sizes, frame times and input.
int RunReplay(const LaunchOptions& options);
// Checks and plays every level of the build list with the bot (app/bot/LevelCheck.cpp).
int CheckLevels(const LaunchOptions& options);
// Checks every scene of the build list (or the one --scene file) without playing; 2 on a fault.
int CheckContent(const LaunchOptions& options);

}  // namespace stompline
