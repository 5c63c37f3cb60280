// The whole game loop through the real binary on a small content folder of code-free scenes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

using probes::ReadFile;
using probes::Result;
using probes::RunGame;
using probes::TempDir;

namespace {

// The saved state is itself a string of JSON inside prefs.json, and it is compared as text. Key
// order and number form therefore matter: 0.0 and 0 are different here.
const char* kFreshState =
    R"({"Game":{"Level":{"Value":1},"Coins":{"Value":0},"FTUE_UpgradeButtonsCompleted":{"Value":false},"FTUE_ShopPurchaseCompleted":{"Value":false},"FilledSkinIndex":{"Value":1},"FilledSkinProgress":{"Value":0.0},"UnlockedSkins":[0]},"Settings":{"SoundEnabled":{"Value":true},"VibrationEnabled":{"Value":true}},"Shop":{"PowerBoost":{"Value":0},"PowerBoostCost":{"Value":0},"MultiplierBoost":{"Value":0.0},"MultiplierBoostCost":{"Value":0},"GetGoldAmount":{"Value":0},"BuyItemCost":{"Value":0},"CurrentGloves":{"Value":0},"CurrentHat":{"Value":0},"CurrentPlayerSkin":{"Value":0},"UnlockedGloves":[0],"UnlockedHats":[0],"UnlockedPlayerSkins":[0]}})";

std::string Content() { return std::string(STOMPLINE_FIXTURES_DIR) + "/flow"; }

// Parses one JSON value per line. A malformed line throws and fails the calling test, so each use
// also checks that the trace is well formed.
std::vector<nlohmann::json> TraceOf(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

// The pointer refers into the given vector, so the vector must outlive it and stay unmodified. It
// is null when no event has that name, and callers check that before reading fields.
const nlohmann::json* First(const std::vector<nlohmann::json>& events, const std::string& name) {
    for (const auto& e : events) {
        if (e["event"] == name) return &e;
    }
    return nullptr;
}

}  // namespace

TEST(GameLoopRun, FreshDataFolderSavesTheFreshStateAndLoadsSceneOne) {
    TempDir data;
    const std::string trace = data.File("trace.jsonl");
    // No --consent option is given, and the consent event below still has to report acceptance for
    // the level to load.
    const Result r =
        RunGame({"--headless", "--content", Content(), "--data-dir", data.path(), "--frames", "300", "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto prefs = nlohmann::json::parse(ReadFile(data.File("prefs.json")));
    EXPECT_EQ(prefs["Data"], kFreshState);
    const auto events = TraceOf(trace);
    const auto* consent = First(events, "consent");
    const auto* loading = First(events, "level_start_loading");
    const auto* loaded = First(events, "level_loaded");
    // Stops the test here if an event is missing, because the lines below dereference all three
    // pointers.
    ASSERT_TRUE(consent && loading && loaded);
    EXPECT_EQ((*consent)["accepted"], true);
    EXPECT_EQ((*loading)["level"], 1);
    EXPECT_EQ((*loaded)["build_index"], 1);
    EXPECT_EQ((*loaded)["name"], "level1");
    // Strictly less: the level must begin loading in a later frame than the consent answer, not in
    // the same one.
    EXPECT_LT((*consent)["frame"].get<int>(), (*loading)["frame"].get<int>());
    // The outside services keep their records beside the saved state.
    EXPECT_NE(ReadFile(data.File("analytics.jsonl")).find("\"type\":\"Start\",\"level\":\"1\""), std::string::npos);
    EXPECT_NE(ReadFile(data.File("notifications.json")).find("FREE MONEY OMG!"), std::string::npos);
}

TEST(GameLoopRun, PendingConsentLoadsNoLevel) {
    TempDir data;
    const std::string trace = data.File("trace.jsonl");
    const Result r = RunGame({"--headless", "--content", Content(), "--data-dir", data.path(), "--frames", "120",
                              "--consent", "pending", "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto events = TraceOf(trace);
    // The dialog event shows that the run got as far as asking. Without it, the missing level load
    // could just mean that nothing had started.
    EXPECT_NE(First(events, "consent_dialog"), nullptr);
    EXPECT_EQ(First(events, "level_start_loading"), nullptr);
}

TEST(GameLoopRun, SavedLevelPastTheListRepeatsFromTheOffset) {
    TempDir data;
    // Level 4 over 3 levels with offset 1 maps onto scene 2.
    nlohmann::json prefs = nlohmann::json::object();
    // With the answer already stored, the run has no first-time consent to go through and 60
    // frames are enough to reach the level.
    prefs["Brisvale.ConsentAnswered"] = 1;
    // Data holds JSON as a string, as the game saves it, and gives only the level. The load has to
    // cope with the other fields being absent.
    prefs["Data"] = R"({"Game":{"Level":{"Value":4}}})";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game is started.
    std::ofstream(data.File("prefs.json")) << prefs.dump();
    const std::string trace = data.File("trace.jsonl");
    const Result r =
        RunGame({"--headless", "--content", Content(), "--data-dir", data.path(), "--frames", "60", "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto events = TraceOf(trace);
    const auto* loaded = First(events, "level_loaded");
    ASSERT_NE(loaded, nullptr);
    // The event keeps the saved number 4 while build_index gives the scene really played, so
    // repeating levels does not turn the player's progress back.
    EXPECT_EQ((*loaded)["level"], 4);
    EXPECT_EQ((*loaded)["build_index"], 2);
}

// A level found faulty only when the game loads it (not the first scene) stops the run as the
// other faults of the command line do: one plain line naming the file and the fault, exit
// status 2, and the saved progress kept as it was.
TEST(GameLoopRun, FaultyLaterLevelIsOneLineAndKeepsTheSave) {
    TempDir data;
    nlohmann::json prefs = nlohmann::json::object();
    prefs["Brisvale.ConsentAnswered"] = 1;
    // Level 2 and 37 coins both differ from the fresh state's 1 and 0, so a save that was reset or
    // overwritten with defaults would show up below.
    prefs["Data"] = R"({"Game":{"Level":{"Value":2},"Coins":{"Value":37}}})";
    std::ofstream(data.File("prefs.json")) << prefs.dump();
    const std::string content = std::string(STOMPLINE_FIXTURES_DIR) + "/faulty_level";
    const Result r = RunGame({"--headless", "--content", content, "--data-dir", data.path(), "--frames", "300"});
    EXPECT_EQ(r.code, 2);
    // Only lines starting with "stompline:" are counted as the fault report. Other lines may
    // appear on the error stream, but none may carry an [error] tag.
    std::vector<std::string> ours;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("stompline:", 0) == 0) ours.push_back(line);
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
    ASSERT_EQ(ours.size(), 1u) << r.err;
    EXPECT_NE(ours[0].find("scenes/level2.json"), std::string::npos) << ours[0];
    EXPECT_NE(ours[0].find("MeshRenderer.colour: unknown field"), std::string::npos) << ours[0];
    // Parsed twice: first the file, then the string stored under Data, which is a JSON document of
    // its own.
    const auto saved =
        nlohmann::json::parse(nlohmann::json::parse(ReadFile(data.File("prefs.json")))["Data"].get<std::string>());
    EXPECT_EQ(saved["Game"]["Level"]["Value"], 2);
    EXPECT_EQ(saved["Game"]["Coins"]["Value"], 37);
}
