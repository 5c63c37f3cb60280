// Whole levels of the real game played headless from recorded pointer scripts, from a saved game
// at the level: what once went wrong in them now ends as it should.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"

namespace replay {

// `scene`: a level file of the fixtures to play in place of the saved level's scene, for a
// recording made on a layout the game has since left.
std::vector<nlohmann::json> PlayRecording(const std::string& script, int level, const std::string& scene = "") {
    probes::TempDir data;
    // Consent answered and the rating prompt just shown, so no dialog takes a touch.
    std::ofstream(data.File("prefs.json"))
        << R"({"Brisvale.ConsentAnswered": 1, "LastShowTime": "4102444800", "Data": "{\"Game\":{\"Level\":{\"Value\":)"
        << level << R"(},\"Coins\":{\"Value\":0}}}"})";
    const std::string trace = data.File("trace.jsonl");
    std::vector<std::string> args{"--headless",
                                  "--seed",
                                  "1",
                                  "--frames",
                                  "18000",
                                  "--data-dir",
                                  data.path(),
                                  "--trace",
                                  trace,
                                  "--script",
                                  std::string(STOMPLINE_FIXTURES_DIR) + "/replays/" + script};
    if (!scene.empty()) {
        args.push_back("--scene");
        args.push_back(std::string(STOMPLINE_FIXTURES_DIR) + "/replays/" + scene);
    }
    const probes::Result r = probes::RunGame(args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<nlohmann::json> events;
    std::istringstream in(probes::ReadFile(trace));
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

std::vector<nlohmann::json> EventsNamed(const std::vector<nlohmann::json>& events, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
        if (e["event"] == name) out.push_back(e);
    }
    return out;
}

// Level 3's dodge duel: the last kick comes just after the knockdown time, a swipe a few frames
// later. The kick lands and the duel is won.
TEST(Replay, TheDodgeDuelEndsWhenASwipeFollowsTheLastKick) {
    const auto events = PlayRecording("level03-kick-then-swipe.txt", 3);
    ASSERT_FALSE(EventsNamed(events, "combat_multiplier").empty()) << "the knockdown phase was played";
    const auto ends = EventsNamed(events, "combat_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["playerWin"], true);
    const auto levelEnds = EventsNamed(events, "level_end");
    ASSERT_EQ(levelEnds.size(), 1u);
    EXPECT_EQ(levelEnds[0]["win"], true);
}

// Level 8 as it was laid out when the fault was met: a drag from the left edge to the middle
// passes a silly titan's approach zone and reaches the middle; the runner lives to the duel.
TEST(Replay, ADragPastACharacterZoneReachesTheMiddleOfTheTrack) {
    const auto events = PlayRecording("level08-drag-to-the-middle.txt", 8, "level08-first-layout.json");
    bool sawTheLeftEdge = false;
    float xAfterTheDrag = NAN;
    for (const auto& e : EventsNamed(events, "player_position")) {
        const long long frame = e["frame"];
        if (frame >= 840 && frame <= 845 && e["x"].get<float>() < -2.4f) sawTheLeftEdge = true;
        if (frame >= 900 && frame <= 910) xAfterTheDrag = e["x"].get<float>();
    }
    EXPECT_TRUE(sawTheLeftEdge) << "the drag starts at the left edge";
    EXPECT_NEAR(xAfterTheDrag, 0.0f, 0.05f);
    for (const auto& s : EventsNamed(events, "player_state")) EXPECT_NE(s["state"], "Death");
    const auto levelEnds = EventsNamed(events, "level_end");
    ASSERT_EQ(levelEnds.size(), 1u);
    EXPECT_EQ(levelEnds[0]["win"], true);
}

}  // namespace replay
