// The headless binary plays the bonus finish of level 8 from a pointer script: a tap in each
// timing window, a right swipe in each swipe window and a tap every quarter second in the final
// phase cut the head off and win the level; the reward is paid with the taps' multiplier and
// saved. The script is built from the game's own trace, one window at a time: the run is
// deterministic, so a script that answers every window seen so far replays up to the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/combat/ScriptedDuelRun.h"

namespace {

constexpr int kFrames = 3000;

using duelrun::Only;
using duelrun::ScriptLine;
using duelrun::Tap;

class BonusBinary : public duelrun::ScriptedDuelRun {
protected:
    // The game's content with level 8 reduced to its finish: no pick-ups or traps on the way.
    void SetUp() override { KeepOnlyTheDuel("level08.json"); }
    std::vector<nlohmann::json> Play(const std::vector<ScriptLine>& lines) {
        return ScriptedDuelRun::Play(
            lines,
            R"({"Brisvale.ConsentAnswered": 1, "Data": "{\"Game\":{\"Level\":{\"Value\":8},\"Coins\":{\"Value\":100}}}"})",
            kFrames);
    }
};

// The level's multiplier step of a final-phase blow, as its scene sets it.
float FinalTapStep() {
    std::ifstream in(std::string(STOMPLINE_CONTENT_DIR) + "/scenes/level08.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find("\"PlayerBonusCombat\"");
    const auto field = text.find("\"multiplierStep\":", at);
    EXPECT_NE(field, std::string::npos);
    return field == std::string::npos ? 0.0f : std::stof(text.substr(field + 17));
}

TEST_F(BonusBinary, AScriptThatAnswersEveryWindowCutsTheHeadAndWinsTheLevel) {
    std::vector<ScriptLine> s;
    Tap(s, 150);
    std::set<int> answered;
    std::vector<nlohmann::json> events;
    int finalTaps = 0;
    for (int run = 0; run < 8; ++run) {
        events = Play(s);
        const nlohmann::json* window = nullptr;
        for (const auto& e : events) {
            if (e["event"] != "bonus_step") continue;
            const int index = e["index"];
            if ((index == 2 || index == 7 || index == 9 || index == 13 || index == 16) && !answered.count(index)) {
                window = &e;
                break;
            }
        }
        if (!window) break;
        const int index = (*window)["index"];
        const int at = (*window)["frame"];
        answered.insert(index);
        if (index == 7 || index == 13) {
            s.push_back({at + 20, "down", 0.4f, 0.4f});
            s.push_back({at + 21, "move", 0.55f, 0.4f});
            s.push_back({at + 22, "up", 0.7f, 0.4f});
        } else if (index == 16) {
            for (int k = 0; k < 12; ++k, ++finalTaps) Tap(s, at + 5 + 18 * k);  // 0.3 s apart, within the 4 s
        } else {
            Tap(s, at + 45);
        }
    }
    EXPECT_EQ(answered.size(), 5u) << "both timing taps, both swipes and the final phase";
    std::vector<int> steps;
    for (const auto& e : Only(events, "bonus_step")) steps.push_back(e["index"]);
    ASSERT_EQ(steps.size(), 17u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(steps[static_cast<size_t>(i)], i);
    bool beheaded = false;
    for (const auto& e : Only(events, "character"))
        beheaded = beheaded || (e["kind"] == "collosal_titan" && e["action"] == "behead");
    EXPECT_TRUE(beheaded);
    const auto ends = Only(events, "level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["win"], true);
    const auto multipliers = Only(events, "combat_multiplier");
    ASSERT_EQ(multipliers.size(), static_cast<size_t>(2 + finalTaps)) << "two windows and every final tap";
    const float multiplier = multipliers.back()["value"];
    EXPECT_GE(multiplier, 1.0f + 2.0f + FinalTapStep() * static_cast<float>(finalTaps));
    const auto rewards = Only(events, "level_reward");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_FLOAT_EQ(rewards[0]["multiplier"].get<float>(), multiplier);
    const int reward = static_cast<int>(70.0f * multiplier);
    EXPECT_EQ(rewards[0]["reward"].get<int>(), reward);

    const auto prefs = nlohmann::json::parse(probes::ReadFile(data.File("prefs.json")));
    const auto saved = nlohmann::json::parse(prefs["Data"].get<std::string>());
    EXPECT_EQ(saved["Game"]["Coins"]["Value"], 100 + reward) << "the credited reward is in the saved state";
    EXPECT_EQ(saved["Game"]["Level"]["Value"], 8);
}

}  // namespace
