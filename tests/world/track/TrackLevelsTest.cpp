// The track's objects on the real level scenes, played headless as a player would.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/ui/CanvasGroup.h"
#include "player/PlayerController.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerStateHandler.h"
#include "tests/core/level/LevelTestWorld.h"
#include "world/traps/GapTrap.h"

namespace leveltest {
namespace {

class TrackLevels : public LevelWorld {
protected:
    bool Start(int level, bool realServices = false) {
        if (!StartLevel(level, realServices)) return false;
        player = Get<PlayerController>("Player");
        if (realServices && !WaitForLoadingCover()) return false;
        return player != nullptr;
    }
    bool RunUntil(const std::string& event, size_t n, int maxFrames) {
        for (int i = 0; i < maxFrames && Trace(event).size() < n; ++i) Frame();
        return Trace(event).size() >= n;
    }
    size_t Count(const std::string& event, const std::string& member, const std::string& value) const {
        size_t n = 0;
        for (const auto& e : Trace(event)) n += e.contains(member) && e[member] == value;
        return n;
    }
    float Z() const { return player->transform().position().z; }
    static float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
    // Near and far end of the level's first gap (its pit trigger).
    std::pair<float, float> FirstGap() const {
        sl::GameObject* items = Find("TrackItems");
        EXPECT_NE(items, nullptr);
        for (sl::Transform* item : items ? items->transform().children() : std::vector<sl::Transform*>{}) {
            if (!item->gameObject().GetComponent<GapTrap>()) continue;
            const float z = item->position().z;
            return {z - 4.0f, z + 4.0f};
        }
        ADD_FAILURE() << "no gap";
        return {0, 0};
    }

    PlayerController* player = nullptr;
};

TEST_F(TrackLevels, AHunterLevelIsCrossedBySwinging) {
    ASSERT_TRUE(Start(4));
    const float runSpeed = player->MoveHandler()->ForwardSpeed();
    const auto [from, to] = FirstGap();
    Tap();
    for (int i = 0; i < 1200 && Z() < to + 6.0f; ++i) Frame();
    ASSERT_GT(Z(), to + 6.0f);
    EXPECT_TRUE(Trace("deadly_obstacle").empty()) << "swung over the gap";
    EXPECT_EQ(Count("swing", "phase", "start"), 1u);
    EXPECT_EQ(Count("swing", "phase", "land"), 1u);
    EXPECT_EQ(Count("swing", "side", "left"), 1u);
    EXPECT_EQ(referee()->stateHandler->CurrentState(), PlayerState::Running);
    EXPECT_FLOAT_EQ(player->MoveHandler()->ForwardSpeed(), runSpeed);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.01f);
}

// Steering away from the swing spot, the hunter runs into the gap and falls: a death, and the
// revival offer a second later.
TEST_F(TrackLevels, RunningIntoAGapIsADeath) {
    ASSERT_TRUE(Start(4, true));
    const auto [from, to] = FirstGap();
    Tap();
    Frame(10);
    // The first gap's swing spot covers the middle lanes: steer to the left edge.
    Down(0.5f, 0.4f);
    Frame();
    for (float x = 0.48f; x > 0.1f; x -= 0.02f) {
        MoveTo(x, 0.4f);
        Frame();
    }
    Up(0.1f, 0.4f);
    Frame();
    ASSERT_LT(player->transform().position().x, -2.0f);
    ASSERT_TRUE(RunUntil("deadly_obstacle", 1, 1200));
    EXPECT_EQ(Count("trap", "kind", "gap"), 1u);
    EXPECT_TRUE(Trace("swing").empty());
    EXPECT_GT(Z(), from);
    EXPECT_LT(Z(), to);
    const long long died = Trace("deadly_obstacle")[0]["frame"];
    Frame(40);
    EXPECT_LT(player->transform().position().y, -1.0f) << "fell in";
    ASSERT_TRUE(RunUntil("revive_offered", 1, 40));
    EXPECT_NEAR(static_cast<double>(Trace("revive_offered")[0]["frame"].get<long long>() - died), 60.0, 1.0);
}

// Plays level 1 without steering. The counts cover the whole run, so if a wall has already burst
// when the first villager is caught, the second loop ends at once.
TEST_F(TrackLevels, OnATitanLevelWallsBurstAndVillagersFleeAndAreCaught) {
    ASSERT_TRUE(Start(1));
    Tap();
    for (int i = 0; i < 1500 && Count("character", "action", "caught") == 0; ++i) Frame();
    EXPECT_GE(Count("character", "action", "caught"), 1u);
    for (int i = 0; i < 1500 && Count("destroyed", "kind", "wall") == 0; ++i) Frame();
    EXPECT_GE(Count("destroyed", "kind", "wall"), 1u);
    EXPECT_GE(Count("character", "action", "flee"), 2u);
    EXPECT_GE(Count("destroyed", "kind", "house"), 1u);
    EXPECT_TRUE(Trace("deadly_obstacle").empty()) << "the first level does not kill";
}

// Level 2 has a saw blade in the middle lane: a runner who never steers dies on it and is offered
// the revival after the referee's delay.
TEST_F(TrackLevels, RunningStraightIntoATrapShowsTheReviveScreenAfterASecond) {
    ASSERT_TRUE(Start(2, true));
    Tap();
    ASSERT_TRUE(RunUntil("deadly_obstacle", 1, 1500));
    EXPECT_EQ(Count("trap", "kind", "saw"), 1u);
    EXPECT_NEAR(player->transform().position().x, 0.0f, 1e-3f);
    EXPECT_EQ(referee()->stateHandler->CurrentState(), PlayerState::Death);
    const long long died = Trace("deadly_obstacle")[0]["frame"];
    // Brackets the delay from both sides: nothing after 55 frames, then the offer within 10 more,
    // so between 55 and 65.
    Frame(55);
    EXPECT_TRUE(Trace("revive_offered").empty());
    ASSERT_TRUE(RunUntil("revive_offered", 1, 10));
    EXPECT_NEAR(static_cast<double>(Trace("revive_offered")[0]["frame"].get<long long>() - died), 60.0, 1.0);
    bool shown = false;
    for (const auto& s : Trace("screen")) shown = shown || (s["name"] == "ReviveUI" && s["shown"] == true);
    EXPECT_TRUE(shown);
}

// The logs swing from the first touch, not from the scene's load: however long the player waits
// before touching, a runner who never steers meets the first log in the same swing and lives or
// dies the same way, at the same moment of the run.
TEST_F(TrackLevels, WhatKillsDoesNotDependOnTheFrameOfTheFirstTouch) {
    struct Outcome {
        float logAngle = 0;
        long long deathFrame = -1;  // frames after the touch; -1: no death
        std::string killer;
    };
    std::vector<Outcome> outcomes;
    for (int wait : {0, 17, 45, 91}) {
        SCOPED_TRACE(wait);
        TearDown();
        SetUp();
        ASSERT_TRUE(Start(7));
        sl::Transform* log = nullptr;
        for (sl::Transform* item : Find("TrackItems")->transform().children()) {
            if (item->gameObject().name().rfind("Log", 0) == 0) {
                log = item;
                break;
            }
        }
        ASSERT_NE(log, nullptr);
        sl::GameObject* pivot = Find("TrackItems/" + log->gameObject().name() + "/Pivot");
        ASSERT_NE(pivot, nullptr);
        const float logZ = log->position().z;
        Frame(wait);
        EXPECT_NEAR(Signed(pivot->transform().localEulerAngles().z), -60.0f, 0.01f) << "still before the touch";
        Tap();
        const long long touched = FrameCount();
        Outcome o;
        for (int i = 0; i < 900 && Z() < logZ + 3.0f && Trace("deadly_obstacle").empty(); ++i) {
            Frame();
            if (Z() < logZ - 1.0f) o.logAngle = Signed(pivot->transform().localEulerAngles().z);
        }
        if (!Trace("deadly_obstacle").empty())
            o.deathFrame = Trace("deadly_obstacle")[0]["frame"].get<long long>() - touched;
        if (!Trace("trap").empty()) o.killer = Trace("trap")[0]["kind"];
        outcomes.push_back(o);
    }
    for (size_t i = 1; i < outcomes.size(); ++i) {
        EXPECT_NEAR(outcomes[i].logAngle, outcomes[0].logAngle, 1e-3f) << "start " << i;
        EXPECT_EQ(outcomes[i].killer, outcomes[0].killer) << "start " << i;
        EXPECT_EQ(outcomes[i].deathFrame < 0, outcomes[0].deathFrame < 0) << "start " << i;
        // Contacts are found on physics steps, whose phase against the frames shifts by the wait.
        EXPECT_NEAR(static_cast<double>(outcomes[i].deathFrame), static_cast<double>(outcomes[0].deathFrame), 1.0)
            << "start " << i;
    }
}

// Every level has something to smash or avoid, every level from the second on something that
// kills, and every hunter level gaps with a way across.
TEST(TrackContent, EveryLevelHasItsObstacles) {
    // Reads the scene files directly and needs no running world. House, doors and the like only
    // count as things to smash or avoid, while the deadly kinds are in both sets.
    const std::set<std::string> smash = {"BrickWall", "House", "Doors", "Cannon", "SpikesPit", "SawBlade", "LogTrap"};
    const std::set<std::string> deadly = {"SpikesPit", "SawBlade", "LogTrap"};
    for (int n = 1; n <= 23; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "%s/scenes/level%02d.json", STOMPLINE_CONTENT_DIR, n);
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        const nlohmann::json doc = nlohmann::json::parse(in);
        // Multisets keep repeats, so two houses count as two things.
        std::multiset<std::string> kinds;
        std::multiset<std::string> types;
        for (const auto& o : doc["objects"]) {
            if (o.value("name", "") != "TrackItems") continue;
            for (const auto& item : o["children"]) {
                const std::string prefab = item.value("prefab", "");
                // The prefix has 14 characters and the ending, such as .json, has 5, which makes
                // the 19 taken off. "prefabs/track/House.json" has 24, so the 5 characters from
                // position 14 give "House".
                if (prefab.rfind("prefabs/track/", 0) == 0) kinds.insert(prefab.substr(14, prefab.size() - 19));
                for (const auto& c : item.value("components", nlohmann::json::array())) types.insert(c["type"]);
            }
        }
        // Gaps are recognised by their component, not by a prefab name, so they start off the
        // killers but do not add to the things.
        size_t things = 0, killers = types.count("GapTrap");
        for (const auto& k : kinds) {
            things += smash.count(k);
            killers += deadly.count(k);
        }
        EXPECT_GE(things, 3u) << "level " << n;
        if (n >= 2) {
            EXPECT_GE(killers, 1u) << "level " << n;
        }
        // Every fourth level, 4 to 20 here, is a hunter level. Equal counts mean that each gap has
        // one trigger to start the swing and one to land.
        if (n % 4 == 0) {
            EXPECT_GE(types.count("GapTrap"), 1u) << "level " << n;
            EXPECT_EQ(types.count("SwingTrigger"), types.count("GapTrap")) << "level " << n;
            EXPECT_EQ(types.count("LandTrigger"), types.count("GapTrap")) << "level " << n;
            EXPECT_EQ(kinds.count("BrickWall"), 0u) << "the hunter smashes no walls";
        }
    }
}

}  // namespace
}  // namespace leveltest
