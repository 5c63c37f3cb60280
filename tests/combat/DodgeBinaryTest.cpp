// The headless binary plays the dodge duel of level 3 from pointer scripts: one that only starts
// the run loses to the hammer; one that swipes away from every aimed blow and taps whenever the
// enemy is down wins. The winning script is built from the game's own trace, one blow at a time:
// the run is deterministic, so a script that answers every event seen so far replays up to the
// next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/combat/ScriptedDuelRun.h"

namespace {

constexpr int kFrames = 2800;

using duelrun::Only;
using duelrun::ScriptLine;
using duelrun::Tap;

class DodgeBinary : public duelrun::ScriptedDuelRun {
protected:
    // The game's content with level 3 reduced to its duel: no pick-ups or traps on the way, and a
    // trigger that any form passes, so the scripts play the duel and nothing else.
    void SetUp() override {
        KeepOnlyTheDuel("level03.json", [](nlohmann::ordered_json& duel) {
            for (auto& part : duel["children"]) {
                if (!part.contains("components")) continue;
                for (auto& component : part["components"]) {
                    if (component.value("type", "") == "CombatTrigger") component["failTransformation"] = -1;
                }
            }
        });
    }
    // Level 3 saved as the level to play; written again before every run.
    std::vector<nlohmann::json> Play(const std::vector<ScriptLine>& lines) {
        return ScriptedDuelRun::Play(
            lines, R"({"Brisvale.ConsentAnswered": 1, "Data": "{\"Game\":{\"Level\":{\"Value\":3}}}"})", kFrames);
    }
};

TEST_F(DodgeBinary, AScriptThatOnlyStartsTheRunLosesToTheHammer) {
    std::vector<ScriptLine> s;
    Tap(s, 150);
    const auto events = Play(s);
    const auto starts = Only(events, "combat_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["mode"], "DodgeCombat");
    const auto blows = Only(events, "hammer_blow");
    ASSERT_EQ(blows.size(), 2u);
    for (const auto& b : blows) EXPECT_EQ(b["hit"], true);
    const auto ends = Only(events, "level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["win"], false);
    EXPECT_TRUE(Only(events, "level_reward").empty());
}

TEST_F(DodgeBinary, AScriptThatDodgesEveryBlowAndStrikesTheDownedEnemyWins) {
    std::vector<ScriptLine> s;
    Tap(s, 150);
    std::set<std::pair<std::string, long long>> answered;
    std::vector<nlohmann::json> events;
    for (int run = 0; run < 30; ++run) {
        events = Play(s);
        std::string place = "PlaceMiddle";
        const nlohmann::json* next = nullptr;
        std::string placeThen;
        for (const auto& e : events) {
            const std::string name = e["event"];
            if (name == "dodge") place = e["place"];
            if ((name == "hammer" || name == "stun" || name == "knockdown") &&
                !answered.count({name, e["frame"].get<long long>()})) {
                next = &e;
                placeThen = place;
                break;
            }
        }
        if (!next) break;
        const std::string name = (*next)["event"];
        const int at = (*next)["frame"].get<int>();
        answered.insert({name, at});
        if (name == "hammer") {
            // Away from the aimed place: left, or right from the left edge.
            const float dx = placeThen == "PlaceLeft" ? 0.25f : -0.25f;
            s.push_back({at + 10, "down", 0.5f, 0.4f});
            s.push_back({at + 11, "move", 0.5f + dx / 2, 0.4f});
            s.push_back({at + 12, "up", 0.5f + dx, 0.4f});
        } else {
            // A stun of 2 s, or a knockdown of 4 s and the killing blow after it.
            const int taps = name == "stun" ? 5 : 12;
            for (int k = 0; k < taps; ++k) Tap(s, at + 6 + 46 * k);
        }
    }
    const auto ends = Only(events, "level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["win"], true);
    for (const auto& b : Only(events, "hammer_blow")) EXPECT_EQ(b["hit"], false) << b.dump();
    EXPECT_FALSE(Only(events, "dodge").empty());
    EXPECT_GE(Only(events, "stun").size(), 1u);
    ASSERT_EQ(Only(events, "knockdown").size(), 1u);
    const auto steps = Only(events, "combat_multiplier");
    ASSERT_FALSE(steps.empty());
    const float multiplier = steps.back()["value"];
    EXPECT_NEAR(multiplier, 1.0f + 1.2f * static_cast<float>(steps.size()), 1e-4f);
    const auto rewards = Only(events, "level_reward");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_FLOAT_EQ(rewards[0]["multiplier"].get<float>(), multiplier);
    EXPECT_EQ(rewards[0]["reward"].get<int>(), static_cast<int>(30.0f * multiplier));
}

}  // namespace
