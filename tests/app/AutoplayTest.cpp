// The bot through the real binary: it wins levels of every duel kind, plays the same run for the
// same seed, and --check-levels names the level and the fault of a broken build list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "app/Recording.h"
#include "app/bot/LevelCheck.h"

using probes::ReadFile;
using probes::Result;
using probes::RunGame;
using probes::TempDir;
using probes::WriteFile;

namespace {

std::string RealContent() { return STOMPLINE_CONTENT_DIR; }

// Writes a save that starts the game at the given level. The value of "Data" is a JSON text held
// in a JSON string, so it is built as text and dump escapes its quotes; level 3 gives
// {"Game":{"Level":{"Value":3}}} inside it.
void SaveLevel(const TempDir& data, int level) {
    nlohmann::json prefs = nlohmann::json::object();
    prefs["Brisvale.ConsentAnswered"] = 1;
    prefs["Data"] = "{\"Game\":{\"Level\":{\"Value\":" + std::to_string(level) + "}}}";
    WriteFile(data.File("prefs.json"), prefs.dump());
}

// Parsed anew on each call, so a test can edit its scene without touching the game's file or
// another test's copy.
nlohmann::json LevelScene(const std::string& name) {
    return nlohmann::json::parse(ReadFile(RealContent() + "/scenes/" + name + ".json"));
}

// Visits every object of a scene tree.
template <class F>
void EachObject(nlohmann::json& objects, F&& f) {
    // A parent is visited before its children, so f sees an object whole. It may change the
    // object, but must not add to or remove from the list being walked.
    for (auto& o : objects) {
        f(o);
        if (o.contains("children")) EachObject(o["children"], f);
    }
}

// A content folder that shares the game's prefabs and assets but has its own build list.
class Content {
public:
    // Links each entry of the real content except the scenes and the build list, which saves a
    // copy of the assets and leaves those two to the test. boot.json is linked on its own because
    // the build lists written by Add begin with it.
    Content() {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(RealContent())) {
            const std::string name = entry.path().filename().string();
            if (name == "scenes" || name == "build.json") continue;
            fs::create_symlink(entry.path(), dir_.File(name));
        }
        fs::create_directory(dir_.File("scenes"));
        fs::create_symlink(RealContent() + "/scenes/boot.json", dir_.File("scenes/boot.json"));
    }
    void Add(const std::string& name, const nlohmann::json& scene) {
        WriteFile(dir_.File("scenes/" + name + ".json"), scene.dump());
        scenes_.push_back("scenes/" + name + ".json");
        // Written whole on each Add, so the folder is ready to run after any of them: adding
        // level01 and then level03 leaves boot, level01, level03. Before the first Add there is no
        // build list at all.
        nlohmann::json build;
        build["scenes"] = nlohmann::json::array({"scenes/boot.json"});
        for (const auto& s : scenes_) build["scenes"].push_back(s);
        WriteFile(dir_.File("build.json"), build.dump());
    }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::vector<std::string> scenes_;
};

}  // namespace

// One level of each kind of play: tap duel, dodge duel, the hunter's gaps, the bonus finish, logs.
class BotWins : public ::testing::TestWithParam<int> {};

TEST_P(BotWins, LevelFromAFreshStart) {
    // A new data folder for each level, so progress saved by one run cannot change the start of
    // another.
    TempDir data;
    SaveLevel(data, GetParam());
    const Result r = RunGame({"--headless", "--autoplay", "--data-dir", data.path()});
    ASSERT_EQ(r.code, 0) << r.err;
    char name[16];
    // Levels are printed with two digits: 1 gives "level01: won", 12 characters and the closing
    // null, which fits in 16.
    std::snprintf(name, sizeof name, "level%02d: won", GetParam());
    EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Levels, BotWins, ::testing::Values(1, 3, 4, 8, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names a case by its level instead of its index, so a failure at
                             // level 4 reads Level4 and not 2.
                             return "Level" + std::to_string(info.param);
                         });

TEST(Autoplay, SameSeedSameTraceWithItsInputAsPointerEvents) {
    TempDir a, b;
    // Each run has its own folder with the same save; in a shared one the second would start from
    // what the first had saved.
    for (const TempDir* d : {&a, &b}) SaveLevel(*d, 5);
    const Result ra =
        RunGame({"--headless", "--autoplay", "--seed", "7", "--data-dir", a.path(), "--trace", a.File("t")});
    const Result rb =
        RunGame({"--headless", "--autoplay", "--seed", "7", "--data-dir", b.path(), "--trace", b.File("t")});
    ASSERT_EQ(ra.code, 0) << ra.err;
    ASSERT_EQ(rb.code, 0) << rb.err;
    const std::string trace = ReadFile(a.File("t"));
    // Compared byte for byte, so nothing that differs between runs, such as the time of day or the
    // data folder's path, may enter the trace.
    EXPECT_EQ(trace, ReadFile(b.File("t")));
    // Two empty traces would be equal as well; this and the next check prove that the bot pressed
    // and that the level was won.
    EXPECT_NE(trace.find("\"event\":\"pointer\",\"action\":\"down\""), std::string::npos);
    EXPECT_NE(trace.find("\"event\":\"level_end\",\"win\":true"), std::string::npos);
}

TEST(Autoplay, PlaysLevelsInARowThroughTheEndScreens) {
    TempDir data;
    // No save is written here, so the game starts as new and has to begin at level 1.
    const Result r = RunGame({"--headless", "--autoplay", "--levels", "3", "--data-dir", data.path()});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* level : {"level01: won", "level02: won", "level03: won"})
        EXPECT_NE(r.out.find(level), std::string::npos) << r.out;
    // Guards the upper end: with --levels 3 the bot must stop after the third win.
    EXPECT_EQ(r.out.find("level04"), std::string::npos) << r.out;
}

TEST(Autoplay, ShopBuysAHatAndTheUpgradesTheCoinsPayForBeforeTheRun) {
    TempDir plain, shopping;
    // Both runs get the same level and coins and differ only in --shop, so upgrades found in one
    // trace and not in the other come from that option.
    for (const TempDir* d : {&plain, &shopping}) {
        nlohmann::json prefs = nlohmann::json::object();
        prefs["Brisvale.ConsentAnswered"] = 1;
        prefs["Data"] = R"({"Game":{"Level":{"Value":2},"Coins":{"Value":5000}}})";
        WriteFile(d->File("prefs.json"), prefs.dump());
    }
    const Result a = RunGame({"--headless", "--autoplay", "--data-dir", plain.path(), "--trace", plain.File("t")});
    const Result b =
        RunGame({"--headless", "--autoplay", "--shop", "--data-dir", shopping.path(), "--trace", shopping.File("t")});
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(ReadFile(plain.File("t")).find("\"event\":\"upgrade\""), std::string::npos);
    const std::string trace = ReadFile(shopping.File("t"));
    EXPECT_NE(trace.find("\"event\":\"upgrade\",\"kind\":\"power\""), std::string::npos);
    EXPECT_NE(trace.find("\"event\":\"upgrade\",\"kind\":\"multiplier\""), std::string::npos);
    EXPECT_NE(b.out.find("level02: won"), std::string::npos) << b.out;

    // Coins that reach the first random hat (1000) buy it before the upgrades take them.
    TempDir hats;
    nlohmann::json prefs = nlohmann::json::object();
    prefs["Brisvale.ConsentAnswered"] = 1;
    prefs["Data"] = R"({"Game":{"Level":{"Value":9},"Coins":{"Value":1500}}})";
    WriteFile(hats.File("prefs.json"), prefs.dump());
    const Result c =
        RunGame({"--headless", "--autoplay", "--shop", "--data-dir", hats.path(), "--trace", hats.File("t")});
    ASSERT_EQ(c.code, 0) << c.err;
    const std::string hatTrace = ReadFile(hats.File("t"));
    EXPECT_NE(hatTrace.find("\"event\":\"purchase\",\"item\":\"random_hat\""), std::string::npos);
    // find gives the first place of each event. The 1500 coins leave 500 after the hat; should
    // that buy no upgrade, the second find gives npos, the largest value, and the check still
    // holds.
    EXPECT_LT(hatTrace.find("\"event\":\"purchase\""), hatTrace.find("\"event\":\"upgrade\""));
    EXPECT_NE(c.out.find("level09: won"), std::string::npos) << c.out;
}

TEST(Autoplay, OptionsThatCannotGoTogetherAreOneLine) {
    TempDir data;
    const std::string script = data.File("s.txt");
    // The script really exists, so the cases that name it fail for the clash of options and not
    // for a file that cannot be read. Only the last case uses a path where nothing was written.
    WriteFile(script, "1 down 0.5 0.5\n");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--levels", "2"}, "--levels: only with --autoplay"},
        {{"--headless", "--shop"}, "--shop: only with --autoplay"},
        {{"--headless", "--record", data.File("r")}, "--record: records a play in the window"},
        {{"--headless", "--autoplay", "--levels", "0"}, "--levels: expected a whole number of levels"},
        {{"--headless", "--autoplay", "--script", script}, "--autoplay: the bot plays alone"},
        {{"--headless", "--replay", script, "--autoplay"}, "--replay: plays the recorded input alone"},
        {{"--headless", "--replay", data.File("missing")}, "cannot be read"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data.path()});
        const Result r = RunGame(args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // One newline means the fault stands alone, with no usage text or second error after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(LevelCheck, OverlapShareCountsTheSameKindInTheSameLaneNearbyOnce) {
    using stompline::OverlapShare;
    using stompline::PlacedThing;
    // The expected shares are twice the pairs over the objects in both lists. One saw at 21.5
    // pairs with the saw at 20, which gives 2 * 1 / (4 + 1) = 0.4. Two saws beside the one saw
    // still make one pair, 2 * 1 / (4 + 2), since a thing is paired once. A distance of 1.5 along
    // the track pairs and 3 does not.
    const std::vector<PlacedThing> level{{"saw", -1.6, 20}, {"log", 0, 40}, {"wall", 0, 60}, {"spikes", 1.6, 80}};
    const struct {
        const char* what;
        std::vector<PlacedThing> other;
        double share;
    } cases[] = {
        {"the same level", level, 1.0},
        {"one of four shifted 1.5 m along", {{"saw", -1.6, 21.5}}, 0.4},
        {"shifted 3 m along", {{"saw", -1.6, 23}}, 0.0},
        {"in the next lane", {{"saw", 0, 20}}, 0.0},
        {"another kind at the same place", {{"spikes", -1.6, 20}}, 0.0},
        {"two saws on the one saw: one pairs", {{"saw", -1.6, 20}, {"saw", -1.6, 20.5}}, 2.0 / 6.0},
        {"an empty level", {}, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(OverlapShare(level, c.other), c.share, 1e-9) << c.what;
}

TEST(LevelCheck, BrokenBuildListsFailWithOneLineNamingTheLevel) {
    // No combat trigger: the run never reaches a duel.
    nlohmann::json noTrigger = LevelScene("level01");
    EachObject(noTrigger["objects"], [](nlohmann::json& o) {
        // On a json object that is not const, [] adds a missing key, so objects without components
        // are left out first to keep the scene as it was.
        if (!o.contains("components")) return;
        auto& cs = o["components"];
        for (size_t i = 0; i < cs.size(); ++i) {
            // erase moves the next component into place i, and the step back makes the loop look
            // at it too. At i = 0 the unsigned index wraps round and ++i brings it back to 0.
            if (cs[i]["type"] == "CombatTrigger") cs.erase(i--);
        }
    });
    // A duel the runner's form can never win.
    nlohmann::json hopeless = LevelScene("level01");
    EachObject(hopeless["objects"], [](nlohmann::json& o) {
        if (!o.contains("components")) return;
        for (auto& c : o["components"]) {
            if (c["type"] == "CombatTrigger") c["failTransformation"] = 99;
        }
    });
    // Each case is a whole build list with the text its error must hold. In the last one the same
    // scene stands under two names, so all its objects pair and the share is 100%.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, nlohmann::json>> levels;
        std::string says;
    } cases[] = {
        {"missing object", {{"broken", noTrigger}}, "stompline: broken: no combat trigger"},
        {"lost by the bot", {{"hopeless", hopeless}}, "stompline: hopeless: lost: the bot could not win it"},
        {"a copied level",
         {{"first", LevelScene("level02")}, {"copy", LevelScene("level02")}},
         "stompline: first and copy: 100% of their deadly objects and set pieces stand at the same places"},
    };
    for (const auto& c : cases) {
        // New for each case, because Add only lengthens the list and levels of an earlier case
        // would be checked again.
        Content content;
        for (const auto& [name, scene] : c.levels) content.Add(name, scene);
        const Result r = RunGame({"--check-levels", "--content", content.path()});
        EXPECT_EQ(r.code, 2) << c.what << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << "\n" << r.err;
    }
}

// The counterpart of the broken lists: it uses the same linked folder with unchanged scenes, which
// shows that the failures there come from the edited levels and not from the folder.
TEST(LevelCheck, SoundDistinctLevelsPassWithALinePerLevel) {
    Content content;
    content.Add("level01", LevelScene("level01"));
    content.Add("level03", LevelScene("level03"));
    const Result r = RunGame({"--check-levels", "--content", content.path()});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("level01: won in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("level03: won in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 levels checked"), std::string::npos) << r.out;
}

TEST(Recording, FaultyLinesNameTheLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"seed x\n", "r:1: bad seed"},
        {"0 dt 0.016 540\n", "r:1: expected FRAME dt SECONDS WIDTH HEIGHT"},
        {"0 dt 0.016 540 960\n0 down 0.5 0.5\n2 dt 0.016 540 960\n", "r:3: frame 2 out of order"},
        {"0 down 0.5 0.5\n", "r:1: event before its frame's dt line"},
        {"0 dt 0.016 540 960\n0 down 1.5 0.5\n", "r:2: bad event"},
    };
    for (const auto& c : cases) {
        // New for each case, so nothing read before one fault carries over to the next text.
        stompline::Recording rec;
        std::string error;
        EXPECT_FALSE(stompline::ParseRecording(c.text, "r", rec, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    stompline::Recording rec;
    std::string error;
    // A good text must pass too, or a parser that refused everything would meet all the cases
    // above. It holds a seed, a setting and two frames in order, the first with an event.
    ASSERT_TRUE(stompline::ParseRecording(
        "seed 9\nsetting consent ask\n0 dt 0.5 540 960\n0 down 0.25 0.75\n1 dt 0.25 540 960\n", "r", rec, error))
        << error;
    EXPECT_EQ(rec.seed, 9u);
    EXPECT_EQ(rec.settings["consent"], "ask");
    ASSERT_EQ(rec.frames.size(), 2u);
    ASSERT_EQ(rec.frames[0].events.size(), 1u);
    // 0.25 is a power of two and exact in float and double, so these comparisons need no
    // tolerance; 0.016 would not be exact.
    EXPECT_EQ(rec.frames[0].events[0].x, 0.25f);
    EXPECT_EQ(rec.frames[1].dt, 0.25);
}
