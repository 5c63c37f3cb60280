// stompline --check-levels: every level of the build list is checked for the objects it needs,
// compared with the others for places it copies, and played by the bot in a process of its own.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/CliValues.h"
#include "app/HeadlessRunner.h"
#include "app/bot/AutoPlayer.h"
#include "app/bot/LevelCheck.h"
#include "app/bot/RunTally.h"
#include "combat/CombatTrigger.h"
#include "combat/EnemyController.h"
#include "flow/LevelManager.h"
#include "platform/data/BuildList.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/object/Transform.h"
#include "player/PlayerController.h"
#include "player/SwingTriggers.h"
#include "world/characters/CollosalTitan.h"
#include "world/characters/Hunter.h"
#include "world/destructibles/DestructableDoors.h"
#include "world/destructibles/DestructableHouse.h"
#include "world/destructibles/DestructableWall.h"
#include "world/destructibles/TitanHand.h"
#include "world/finish/Finish.h"
#include "world/traps/CannonController.h"
#include "world/traps/GapTrap.h"
#include "world/traps/LogTrap.h"
#include "world/traps/SawBladeTrap.h"
#include "world/traps/SpikesPitTrap.h"

#ifndef __EMSCRIPTEN__
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace stompline {

namespace {
// Both limits are inclusive and apply together: two logs 2.0 m apart along the track and 0.5 m
// apart across it count as the same place, while 0.9 m across does not.
constexpr double kNearAlong = 2.0;                   // metres along the track that count as the same place
constexpr double kSameLane = 0.8;                    // metres across
[[maybe_unused]] constexpr double kMaxShare = 0.30;  // the web build has no level check
// Counted in ticks of 1/60 s: 6 * 60 * 60 = 21600 frames, or 360 s of game time, however fast the
// machine runs them.
constexpr long long kLevelFrames = 6 * 60 * 60;      // a level not decided in six minutes of play is stuck
// 150 frames are 2.5 s of game time. Only a win lingers this long; a loss ends the loop at once.
constexpr long long kLinger = 150;                   // frames after the end, for the win screen's reward
// The number of child processes that may be running at the same time.
[[maybe_unused]] constexpr int kJobs = 3;

// Appends one entry per T found under each root, placed relative to origin. Height is dropped, so
// things stacked above one another share a place.
template <class T>
void Collect(sl::Scene& scene, const char* kind, const sl::Vec3& origin, std::vector<PlacedThing>& out) {
    for (sl::GameObject* root : scene.GetRootGameObjects()) {
        for (T* c : root->GetComponentsInChildren<T>(true)) {
            const sl::Vec3 p = c->transform().position() - origin;
            out.push_back({kind, p.x, p.z});
        }
    }
}

template <class T>
bool Has(sl::Scene& scene) {
    for (sl::GameObject* root : scene.GetRootGameObjects()) {
        if (root->GetComponentInChildren<T>(true)) return true;
    }
    return false;
}

// What a level scene lacks to be played from start to duel; empty when nothing.
std::string MissingPart(sl::Scene& scene) {
    // The first missing part is the one reported, so a scene lacking several shows them one at a
    // time over repeated checks.
    if (!Has<LevelManager>(scene)) return "no LevelManager: the level has no referee";
    if (!Has<PlayerController>(scene)) return "no player (PlayerController)";
    if (!Has<CombatTrigger>(scene)) return "no combat trigger: the run never reaches a duel";
    if (!Has<EnemyController>(scene)) return "no enemy (EnemyController) for the duel";
    // A finish is demanded only when at least one trigger leads to a tap duel; levels whose
    // triggers all start another state pass without one.
    bool tapDuel = false;
    for (sl::GameObject* root : scene.GetRootGameObjects()) {
        for (CombatTrigger* t : root->GetComponentsInChildren<CombatTrigger>(true))
            tapDuel |= t->triggerState == PlayerState::TapCombat;
    }
    if (tapDuel && !Has<Finish>(scene)) return "a tap duel without a finish to throw the enemy down";
    return "";
}

// Positions are relative to origin, the player's place, so levels can be compared wherever their
// scenes stand in the world. The kind strings are what OverlapShare matches on: a type not
// collected here never counts as copied.
std::vector<PlacedThing> Inventory(sl::Scene& scene, const sl::Vec3& origin) {
    std::vector<PlacedThing> out;
    Collect<LogTrap>(scene, "log", origin, out);
    Collect<SawBladeTrap>(scene, "saw", origin, out);
    Collect<SpikesPitTrap>(scene, "spikes", origin, out);
    Collect<GapTrap>(scene, "gap", origin, out);
    Collect<CannonController>(scene, "cannon", origin, out);
    Collect<DestructableWall>(scene, "wall", origin, out);
    Collect<DestructableHouse>(scene, "house", origin, out);
    Collect<DestructableDoors>(scene, "doors", origin, out);
    Collect<TitanHand>(scene, "titan_hand", origin, out);
    Collect<Hunter>(scene, "hunter", origin, out);
    Collect<CollosalTitan>(scene, "collosal_titan", origin, out);
    return out;
}

// Replaces prefs.json in dataDir, which must exist already. "Data" holds JSON as a string, not as
// a nested object; for level 3 the text is {"Game":{"Level":{"Value":3}}}, the doubled braces
// being fmt escapes.
void WriteFresh(const std::string& dataDir, int level) {
    nlohmann::json prefs = nlohmann::json::object();
    prefs["Brisvale.ConsentAnswered"] = 1;
    prefs["Data"] = fmt::format(R"({{"Game":{{"Level":{{"Value":{}}}}}}})", level);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game world is created.
    std::ofstream(dataDir + "/prefs.json") << prefs.dump();
}
}  // namespace

// Gives 0 for no common places up to 1 for all of them: twice the matched pairs over the total of
// both lists. With 10 and 6 things and 4 matches that is 8 / 16 = 0.5. Pairing is greedy, taking
// the first fit in b and not the nearest.
double OverlapShare(const std::vector<PlacedThing>& a, const std::vector<PlacedThing>& b) {
    if (a.empty() || b.empty()) return 0;
    // Each thing in b may be matched once. Without this, three logs near a single one in b would
    // give 2 * 3 / 4 = 1.5, more than the whole.
    std::vector<bool> used(b.size(), false);
    int matched = 0;
    for (const PlacedThing& x : a) {
        for (size_t j = 0; j < b.size(); ++j) {
            if (used[j] || b[j].kind != x.kind) continue;
            if (std::abs(b[j].z - x.z) <= kNearAlong && std::abs(b[j].x - x.x) <= kSameLane) {
                used[j] = true;
                ++matched;
                break;
            }
        }
    }
    return 2.0 * matched / static_cast<double>(a.size() + b.size());
}

// Plays one level from a fresh save to its end. An empty fault in the result means the level was
// won; the early returns leave the tally unfilled apart from its level number.
LevelCheckResult PlayLevelForCheck(const LaunchOptions& base, int level, const std::string& dataDir) {
    LevelCheckResult r;
    r.tally.level = level;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    WriteFresh(dataDir, level);
    // Works on a copy, because the same base options serve every level's run.
    LaunchOptions o = base;
    o.headless = true;
    o.dataDir = dataDir;
    o.scenePath.clear();
    o.tracePath.clear();
    o.settings["consent"] = "accept";
    int exitCode = kExitOk;
    // Declared outside the block so that it outlives the first log capture, which ends before the
    // second one begins.
    std::unique_ptr<sl::World> world;
    {
        sl::LogCapture quiet;
        world = CreateGameWorld(o, exitCode);
    }
    if (!world) {
        r.fault = "the game does not start";
        return r;
    }
    // Fatal errors are picked up by the hasFatal() test in the loop and travel back in the fault.
    world->SetFatalReporter(nullptr);
    // Holds on to the world, so it is declared after it and destroyed before it.
    RunTally tally(*world);
    AutoPlayer bot;
    bool inspected = false;
    sl::LogCapture quiet;  // the level's own log stays out of the report
    for (long long i = 0; i < kLevelFrames; ++i) {
        if (world->hasFatal()) {
            r.fault = world->fatalMessage();
            return r;
        }
        // Runs once, on the first frame the tally knows a level, since there is no scene to
        // inspect earlier.
        if (!tally.levels().empty() && !inspected) {
            inspected = true;
            sl::Scene* scene = nullptr;
            // Index 0 is the services scene, so the search starts at 1 and takes the first scene
            // it gets.
            for (int index = 1; !scene && index < 1000; ++index) scene = world->scenes().GetSceneByBuildIndex(index);
            if (!scene) {
                r.fault = "the level scene did not load";
                return r;
            }
            if (std::string missing = MissingPart(*scene); !missing.empty()) {
                r.fault = missing;
                return r;
            }
            // MissingPart has already made sure there is a player, so the zero start value is
            // always replaced.
            sl::Vec3 origin(0.0f);
            for (sl::GameObject* root : scene->GetRootGameObjects()) {
                if (auto* p = root->GetComponentInChildren<PlayerController>(true)) origin = p->transform().position();
            }
            r.things = Inventory(*scene, origin);
        }
        if (tally.framesSinceDecided() > kLinger) break;
        if (!tally.levels().empty() && tally.levels().front().decided && tally.levels().front().won == false) break;
        // The events belong to the frame about to run, so they must be fed before Tick.
        FeedEvents(*world, bot.Decide(*world));
        world->Tick(1.0 / 60.0);
    }
    if (tally.levels().empty()) {
        r.fault = "the level never loaded";
        return r;
    }
    r.tally = tally.levels().front();
    // The assignment above replaced the whole tally, including the level number set at the start.
    r.tally.level = level;
    if (!r.tally.decided)
        r.fault = "not decided after six minutes of play: the bot is stuck";
    else if (!r.tally.won)
        r.fault = "lost: the bot could not win it";
    return r;
}

// Forks one child per level, at most kJobs at a time, and gets each result back as JSON through a
// pipe, so a crash costs only that level. The parent then prints the results, compares the levels
// pairwise and returns kExitOk only when nothing was at fault.
int CheckLevels(const LaunchOptions& o) {
#ifdef __EMSCRIPTEN__
    (void)o;
    std::fprintf(stderr, "stompline: --check-levels runs on the desktop only\n");
    return kExitBadInput;
#else
    std::vector<sl::BuildEntry> build;
    std::string error;
    if (!sl::LoadBuildList(o.contentDir + "/build.json", build, error)) {
        PrintError(error);
        return kExitBadInput;
    }
    // Entry 0 is the services scene, so levels run from 1 to count: a list of 8 entries has 7
    // levels. An empty list gives -1 and is refused below.
    const int count = static_cast<int>(build.size()) - 1;
    if (count < 1) {
        PrintError(o.contentDir + "/build.json: no level after the services scene");
        return kExitBadInput;
    }
    // The process id keeps two checks running at the same time out of each other's folders.
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / fmt::format("stompline-check-{}", ::getpid());
    std::vector<LevelCheckResult> results(static_cast<size_t>(count));
    struct Job {
        pid_t pid;
        int level;
        int fd;
    };
    std::vector<Job> running;
    // Text still buffered at the fork would be copied into the child and printed a second time
    // when the child flushes.
    std::fflush(stdout);
    std::fflush(stderr);
    // Reads to the end of the pipe before waiting for the child. The other way round, a child with
    // more output than the pipe holds would block in write while the parent waited for it to exit.
    const auto finish = [&](const Job& job) {
        std::string text;
        char buf[4096];
        ssize_t n = 0;
        while ((n = ::read(job.fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        ::close(job.fd);
        int status = 0;
        ::waitpid(job.pid, &status, 0);
        LevelCheckResult& r = results[static_cast<size_t>(job.level - 1)];
        r.tally.level = job.level;
        r.tally.name = build[static_cast<size_t>(job.level)].name;
        // Parses without exceptions: empty or cut-off text gives a discarded value, handled as a
        // failed check.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!WIFEXITED(status) || j.is_discarded()) {
            r.fault = WIFSIGNALED(status) ? fmt::format("crashed (signal {})", WTERMSIG(status))
                                          : "the check of this level failed";
            return;
        }
        r.fault = j.value("fault", std::string());
        r.tally.decided = j.value("decided", false);
        r.tally.won = j.value("won", false);
        r.tally.seconds = j.value("seconds", 0.0);
        r.tally.coins = j.value("coins", 0LL);
        r.tally.multiplier = j.value("multiplier", 0.0);
        r.tally.form = j.value("form", 1);
        r.tally.deaths = j.value("deaths", 0);
        // Each thing is an array of kind, x and z, in the order the child writes them.
        for (const auto& t : j.value("things", nlohmann::json::array())) r.things.push_back({t[0], t[1], t[2]});
    };
    for (int level = 1; level <= count; ++level) {
        // Waits for the oldest job, even if a later one is done already; that one's result stays
        // in its pipe until its turn.
        while (static_cast<int>(running.size()) >= kJobs) {
            finish(running.front());
            running.erase(running.begin());
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            std::fprintf(stderr, "stompline: --check-levels: cannot start a level's check\n");
            return kExitBadInput;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // A folder per level keeps parallel runs from overwriting each other's prefs.json.
            const LevelCheckResult r = PlayLevelForCheck(o, level, (temp / fmt::format("level{}", level)).string());
            nlohmann::json j;
            j["fault"] = r.fault;
            j["decided"] = r.tally.decided;
            j["won"] = r.tally.won;
            j["seconds"] = r.tally.seconds;
            j["coins"] = r.tally.coins;
            j["multiplier"] = r.tally.multiplier;
            j["form"] = r.tally.form;
            j["deaths"] = r.tally.deaths;
            j["things"] = nlohmann::json::array();
            for (const PlacedThing& t : r.things) j["things"].push_back({t.kind, t.x, t.z});
            const std::string text = j.dump();
            size_t off = 0;
            // write may take only part of the text, so it goes on from where it stopped. If it
            // fails, the parent receives broken JSON and reports the level as failed.
            while (off < text.size()) {
                const ssize_t w = ::write(fds[1], text.data() + off, text.size() - off);
                if (w <= 0) break;
                off += static_cast<size_t>(w);
            }
            ::close(fds[1]);
            // _exit does not flush stdio, hence the flush by hand. Leaving here also keeps the
            // child from going on with the parent's loop and forking levels itself.
            std::fflush(nullptr);
            ::_exit(0);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            std::fprintf(stderr, "stompline: --check-levels: cannot start a level's check\n");
            return kExitBadInput;
        }
        running.push_back({pid, level, fds[0]});
    }
    for (const Job& job : running) finish(job);
    std::error_code ec;
    // Only after the last child has been waited for, as they work in these folders. With ec, a
    // failed removal does not throw and does not change the outcome.
    std::filesystem::remove_all(temp, ec);

    int faults = 0;
    for (const LevelCheckResult& r : results) {
        if (r.fault.empty()) {
            std::printf("%s\n", r.tally.Line().c_str());
        } else {
            std::printf("%s: FAULT\n", r.tally.name.c_str());
        }
    }
    for (const LevelCheckResult& r : results) {
        if (r.fault.empty()) continue;
        PrintError(r.tally.name + ": " + r.fault);
        ++faults;
    }
    double worst = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        // Starting at i + 1 compares each pair once: 7 levels make 21 pairs. A level without
        // things, such as one that crashed, shares 0 with the others.
        for (size_t j = i + 1; j < results.size(); ++j) {
            const double share = OverlapShare(results[i].things, results[j].things);
            worst = std::max(worst, share);
            // Exactly the limit still passes: 6 matches between two levels of 20 things are 12 /
            // 40 = 30%, while 7 make 35% and a fault.
            if (share > kMaxShare) {
                PrintError(
                    fmt::format("{} and {}: {:.0f}% of their deadly objects and set pieces stand at the same places "
                                "(at most {:.0f}%)",
                                results[i].tally.name, results[j].tally.name, share * 100.0, kMaxShare * 100.0));
                // Counted per pair, so one level copied into two others adds at least two faults.
                ++faults;
            }
        }
    }
    std::printf("%d levels checked, largest overlap between two levels %.0f%%, %d faults\n", count, worst * 100.0,
                faults);
    std::fflush(stdout);
    return faults == 0 ? kExitOk : kExitBadInput;
#endif
}

}  // namespace stompline
