#include "app/HeadlessRunner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/CliValues.h"
#include "app/QuitSignal.h"
#include "app/Recording.h"
#include "app/UiDump.h"
#include "app/bot/AutoPlayer.h"
#include "app/bot/RunTally.h"
#include "platform/data/BuildList.h"
#include "platform/data/Layers.h"
#include "platform/data/SceneLoader.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Scene.h"

namespace stompline {

namespace {
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;
constexpr long long kAutoplayFramesPerLevel = 20 * 60 * 60;  // a bot that is stuck stops after 20 minutes a level
constexpr long long kAutoplayLinger = 150;                   // frames after the last win
}  // namespace

std::unique_ptr<sl::World> CreateGameWorld(const LaunchOptions& o, int& exitCode,
                                           const std::function<void(sl::World&)>& prepare) {
    std::vector<sl::BuildEntry> build;
    std::string error;
    if (!BuildListFor(o.contentDir, o.scenePath, build, error)) {
        PrintError(error);
        exitCode = kExitBadInput;
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "stompline: cannot create the data folder %s: %s\n", o.dataDir.c_str(),
                     ec.message().c_str());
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
    // The window must not wait for the disk; headless runs write in line so traces repeat exactly.
    world->prefs().SetBackgroundWrites(!o.headless);
    world->scenes().SetBuildList(build);
    {
        sl::LogCapture quiet;  // reported below as the one line of this fault
        if (const std::string& layers = world->System<sl::Layers>().loadError(); !layers.empty()) {
            PrintError(layers);
            exitCode = kExitBadInput;
            return nullptr;
        }
    }
    // Each scene is checked as it loads (a faulty one stops the run); the whole build list is
    // checked by --check-content and the tests. A scene named on the command line is refused
    // before anything plays.
    if (!o.scenePath.empty() && build.size() > 1) {
        sl::LogCapture quiet;
        if (!sl::SceneLoader::Validate(*world, world->ContentPath(build.back().path), &error)) {
            PrintError(error);
            exitCode = kExitBadInput;
            return nullptr;
        }
    }
    if (!o.tracePath.empty() && !world->trace().Open(o.tracePath)) {
        std::fprintf(stderr, "stompline: cannot write the trace file %s\n", o.tracePath.c_str());
        exitCode = kExitBadInput;
        return nullptr;
    }
    // A level that turns out faulty when it loads stops the run like the other faults of the
    // command line: one plain line naming the file and the fault (exit status 2).
    world->SetFatalReporter([](const std::string& message) { PrintError(message); });
    sl::World* w = world.get();
    world->scenes().sceneLoaded.push_back([w](sl::Scene& s) {
        w->trace().Write("scene_loaded", {{"build_index", s.buildIndex()}, {"name", s.name()}});
    });
    world->time().SetScreenSize(kReferenceWidth, kReferenceHeight);
    world->profile().SetEnabled(o.profile);
    if (prepare) prepare(*world);
    sl::Scene* first = nullptr;
    std::vector<sl::LogEntry> said;
    {
        sl::LogCapture held;  // a faulty first scene is reported below as its one line
        first = world->scenes().LoadScene(0, &error);
        said = held.entries();
    }
    for (const sl::LogEntry& e : said) {
        if (first || e.text != error) sl::Log::Write(e.level, e.text);
    }
    if (!first) {
        PrintError(error);
        exitCode = kExitBadInput;
        return nullptr;
    }
    exitCode = kExitOk;
    return world;
}

void FeedScript(sl::World& world, const std::vector<ScriptEvent>& script, size_t& cursor) {
    const long long frame = world.time().frameCount();
    const size_t from = cursor;
    while (cursor < script.size() && script[cursor].frame <= frame) ++cursor;
    FeedEvents(world, std::vector<ScriptEvent>(script.begin() + static_cast<std::ptrdiff_t>(from),
                                               script.begin() + static_cast<std::ptrdiff_t>(cursor)));
}

void FeedEvents(sl::World& world, const std::vector<ScriptEvent>& events) {
    for (const ScriptEvent& e : events) {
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
    const int levels = std::max(o.levels, 1);
    const long long frames = o.frames > 0 ? o.frames : o.autoplay ? kAutoplayFramesPerLevel * levels : 600;
    size_t cursor = 0;
    AutoPlayer bot;
    bot.SetShopping(o.shop);
    std::unique_ptr<RunTally> tally;
    if (o.autoplay) tally = std::make_unique<RunTally>(*world);
    InstallQuitSignals();
    for (long long i = 0; i < frames && !world->quitRequested() && !world->hasFatal() && !QuitSignalled(); ++i) {
        if (o.autoplay) {
            // The win screen of the last level asked for is seen before the run stops.
            if (tally->wins() >= levels && tally->framesSinceDecided() > kAutoplayLinger) break;
            FeedEvents(*world, bot.Decide(*world));
        } else {
            FeedScript(*world, o.script, cursor);
        }
        world->Tick(kHeadlessFrameTime);
    }
    if (tally) {
        // The level begun after the last win asked for is not part of the run.
        for (const LevelTally& t : tally->levels()) {
            if (t.decided || tally->wins() < levels) std::printf("%s\n", t.Line().c_str());
        }
    }
    const int code = FinishUiDump(*world, o, world->hasFatal() ? world->fatalCode() : kExitOk);
    world->trace().Flush();
    if (world->prefs().dirty()) world->prefs().Save();
    if (o.profile) std::fputs(world->profile().Report().c_str(), stdout);
    return code;
}

int RunReplay(const LaunchOptions& given) {
    Recording rec;
    std::string error;
    if (!LoadRecording(given.replayPath, rec, error)) {
        PrintError(error);
        return kExitBadInput;
    }
    LaunchOptions o = given;
    o.headless = true;
    o.seed = rec.seed;
    for (const auto& [name, value] : rec.settings) o.settings[name] = value;
    int exitCode = kExitOk;
    auto world = CreateGameWorld(o, exitCode);
    if (!world) return exitCode;
    const long long limit = o.frames > 0 ? o.frames : static_cast<long long>(rec.frames.size());
    for (const Recording::Frame& f : rec.frames) {
        if (world->time().frameCount() >= limit || world->quitRequested() || world->hasFatal()) break;
        world->time().SetScreenSize(f.width, f.height);
        FeedEvents(*world, f.events);
        world->Tick(f.dt);
    }
    const int code = FinishUiDump(*world, o, world->hasFatal() ? world->fatalCode() : kExitOk);
    world->trace().Flush();
    if (world->prefs().dirty()) world->prefs().Save();
    return code;
}

int CheckContent(const LaunchOptions& o) {
    std::vector<sl::BuildEntry> build;
    std::string error;
    if (!o.scenePath.empty()) {
        build.push_back({sl::SceneNameFromPath(o.scenePath), std::filesystem::absolute(o.scenePath).string(), nullptr});
    } else if (!sl::LoadBuildList(o.contentDir + "/build.json", build, error)) {
        PrintError(error);
        return kExitBadInput;
    }
    sl::WorldOptions wo;
    wo.contentDir = o.contentDir;
    wo.seed = o.seed;
    wo.headless = true;
    wo.settings = o.settings;
    sl::World world(wo);  // Prefs in memory: a check writes nothing
    int faults = 0;
    {
        sl::LogCapture quiet;  // each fault is reported below as its one line
        if (const std::string& layers = world.System<sl::Layers>().loadError(); !layers.empty()) {
            PrintError(layers);
            ++faults;
        }
        for (const auto& entry : build) {
            if (!sl::SceneLoader::Validate(world, world.ContentPath(entry.path), &error)) {
                PrintError(error);
                ++faults;
            }
        }
    }
    std::printf("%zu scenes checked, %d faulty\n", build.size(), faults);
    return faults == 0 ? kExitOk : kExitBadInput;
}

}  // namespace stompline
