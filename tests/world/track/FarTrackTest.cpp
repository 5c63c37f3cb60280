// The track far from the runner leaves the physics step; a level must play exactly as it does
// with everything always in, whatever the level holds.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/TempDir.h"
#include "app/Cli.h"
#include "app/HeadlessRunner.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// First touch, a drag across the track and back, then taps for the duel.
std::vector<stompline::ScriptEvent> Finger(float width) {
    std::vector<stompline::ScriptEvent> s;
    s.push_back({100, sl::PointerAction::Down, 0.5f, 0.3f});
    for (long long f = 104; f < 1500; f += 4) {
        // The phase counts from frame 100 and a full swing takes 2 pi * 90, about 565 frames, so
        // the drag goes across and back more than twice. A width of 0.3 keeps x between 0.2 and
        // 0.8, while 0 holds it at 0.5.
        const float x = 0.5f + width * static_cast<float>(std::sin(static_cast<double>(f - 100) / 90.0));
        s.push_back({f, sl::PointerAction::Move, x, 0.3f});
    }
    s.push_back({1500, sl::PointerAction::Up, 0.5f, 0.3f});
    for (long long f = 1520; f < 4000; f += 14) {
        // Each tap lifts after 2 frames and the next starts 12 frames later, so presses never
        // overlap.
        s.push_back({f, sl::PointerAction::Down, 0.5f, 0.4f});
        s.push_back({f + 2, sl::PointerAction::Up, 0.5f, 0.4f});
    }
    return s;
}

struct Played {
    std::string trace;
    // Highest away count seen after any tick; the count at the end alone could miss track that
    // left and came back.
    size_t mostAway = 0;
};

Played Play(const std::string& level, float width, bool farAway) {
    probes::TempDir dir;
    stompline::LaunchOptions o;
    o.headless = true;
    o.seed = 7;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    o.dataDir = dir.path();
    o.scenePath = std::string(STOMPLINE_CONTENT_DIR) + "/scenes/" + level + ".json";
    o.tracePath = dir.File("trace.jsonl");
    o.settings["ads"] = "always";
    o.settings["consent"] = "accept";
    int code = 0;
    Played run;
    {
        // The world lives only inside this block, so it is gone before the trace is read below and
        // anything written or flushed on its teardown is in the file.
        auto world = stompline::CreateGameWorld(o, code);
        if (!world) return run;
        auto& physics = world->System<sl::PhysicsWorld>();
        // Infinite distances keep everything in the step, which makes this run the reference.
        if (!farAway) physics.SetFarDistances(sl::PhysicsWorld::kInfinity, sl::PhysicsWorld::kInfinity);
        const auto script = Finger(width);
        size_t cursor = 0;
        for (int i = 0; i < 4000 && !world->quitRequested(); ++i) {
            stompline::FeedScript(*world, script, cursor);
            world->Tick(kFrame);
            run.mostAway = std::max(run.mostAway, physics.awayCount());
        }
    }
    std::ifstream in(o.tracePath);
    std::stringstream text;
    text << in.rdbuf();
    run.trace = text.str();
    return run;
}

TEST(FarTrack, LevelsPlayTheSameWithTheFarTrackAway) {
    sl::Log::SetConsoleEnabled(false);
    struct Case {
        const char* level;
        float width;  // of the drag: 0 runs straight down the middle
    };
    const Case cases[] = {{"level01", 0.3f}, {"level12", 0.0f}, {"level23", 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Played in = Play(c.level, c.width, false);
        const Played away = Play(c.level, c.width, true);
        // Two runs that failed to start would give equal, empty traces, so the reference must hold
        // something.
        ASSERT_FALSE(in.trace.empty());
        EXPECT_EQ(in.mostAway, 0u);
        // Without this, equal traces would prove nothing: both runs might have kept everything in.
        EXPECT_GT(away.mostAway, 0u) << "nothing of the level ever went away";
        EXPECT_EQ(away.trace, in.trace);
    }
    sl::Log::SetConsoleEnabled(true);
}

}  // namespace
