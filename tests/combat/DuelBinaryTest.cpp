// The headless binary plays level 1 to its end with a script that taps every few frames.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/GameProcess.h"

namespace {

// Judges a separate process purely from outside: its exit code, its log output, the event trace
// and the save file it leaves in the temporary directory.
TEST(DuelBinary, ATappingScriptWinsLevelOneAndTheRewardIsCreditedAndSaved) {
    probes::TempDir data;
    const std::string script = data.File("taps.txt");
    {
        // The inner block closes the stream, so the whole script is on disk before the game
        // process starts.
        std::ofstream out(script);
        // The loading cover is gone after about two seconds; from then on a tap every six frames.
        for (int frame = 150; frame < 2400; frame += 6)
            out << frame << " down 0.5 0.4\n" << frame + 2 << " up 0.5 0.4\n";
    }
    const std::string trace = data.File("trace.jsonl");
    const probes::Result r = probes::RunGame(
        {"--headless", "--frames", "2400", "--data-dir", data.path(), "--trace", trace, "--script", script});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.err + r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("[error]"), std::string::npos) << line;

    std::istringstream events(probes::ReadFile(trace));
    std::vector<nlohmann::json> duel;
    float multiplier = 0;
    // Minus one marks an event that never came, so a missing reward cannot pass as a reward of
    // zero.
    int rewardCoins = -1, savedCoins = -1;
    for (std::string line; std::getline(events, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string name = e["event"];
        // Events are kept in trace order, so the indexes below also check that the duel ends
        // before the throw and the throw comes before the level's end.
        if (name == "combat_start" || name == "combat_end" || name == "throw" || name == "level_end") duel.push_back(e);
        // Each later event overwrites the value, leaving the last multiplier reached.
        if (name == "finish_multiplier") multiplier = e["value"];
        if (name == "level_reward") rewardCoins = e["reward"];
        if (name == "coins" && e["source"] == "reward") savedCoins = e["balance"];
    }
    ASSERT_EQ(duel.size(), 4u) << "start, end, throw and the end of the level, once each";
    EXPECT_EQ(duel[0]["event"], "combat_start");
    EXPECT_EQ(duel[1]["playerWin"], true);
    EXPECT_EQ(duel[2]["event"], "throw");
    EXPECT_EQ(duel[3]["win"], true);
    EXPECT_GT(multiplier, 1.0f);
    // The cast drops the fraction: a multiplier of 1.25 would give 12.
    EXPECT_EQ(rewardCoins, static_cast<int>(10.0f * multiplier));

    const auto prefs = nlohmann::json::parse(probes::ReadFile(data.File("prefs.json")));
    // "Data" is a string that itself holds JSON, hence the second parse.
    const auto saved = nlohmann::json::parse(prefs["Data"].get<std::string>());
    EXPECT_EQ(saved["Game"]["Coins"]["Value"], savedCoins) << "the credited reward is in the saved state";
    EXPECT_EQ(saved["Game"]["Level"]["Value"], 1) << "the level moves on only from the win screen's button";
}

}  // namespace
