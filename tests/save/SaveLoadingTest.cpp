#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "save/SaveDocument.h"
#include "SaveTestSupport.h"

using savetest::kFresh;
using savetest::SaveWorld;
using savetest::With;

namespace {

// A player a few levels in, so kept and dropped members can be told apart.
const std::string kPlayer = With(kFresh, {{"\"Level\":{\"Value\":1}", "\"Level\":{\"Value\":7}"},
                                          {"\"Coins\":{\"Value\":0}", "\"Coins\":{\"Value\":120}"},
                                          {"\"BuyItemCost\":{\"Value\":0}", "\"BuyItemCost\":{\"Value\":1500}"},
                                          {"\"MultiplierBoost\":{\"Value\":0.0}", "\"MultiplierBoost\":{\"Value\":5.6}"}});

struct Damaged {
    const char* name;
    std::string stored;
    std::string loadsAs;  // the state after loading, as its document text
    bool warns;           // a warning is logged and the stored text kept under "Data.unreadable"
};

std::vector<Damaged> DamagedTexts() {
    const std::string deep = "{\"Game\":" + std::string(100000, '[');
    return {
        {"empty", "", kFresh, false},
        {"empty object", "{}", kFresh, false},
        {"not JSON", "this is not json", kFresh, true},
        {"truncated in the middle", kPlayer.substr(0, kPlayer.size() / 2), kFresh, true},
        {"last brace missing", kPlayer.substr(0, kPlayer.size() - 1), kFresh, true},
        {"garbage after the document", kPlayer + "x", kFresh, true},
        {"bytes that are not UTF-8", "{\"Ga\xff\xfeme\":{}}", kFresh, true},
        {"a list at the top", "[1,2,3]", kFresh, true},
        {"null", "null", kFresh, true},
        {"a bare string", "\"Data\"", kFresh, true},
        {"nested without end", deep, kFresh, true},
        {"branch of the wrong type", R"({"Game":5,"Settings":{"SoundEnabled":{"Value":false}}})", kFresh, true},
        {"int cell holding a string", With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":\"120\"}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"cell written as a bare number", With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":7"}}),
         With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":1}"}}), true},
        {"bool cell holding 1",
         With(kPlayer, {{"\"SoundEnabled\":{\"Value\":true}", "\"SoundEnabled\":{\"Value\":1}"}}), kPlayer, true},
        {"float cell holding a string",
         With(kPlayer, {{"\"MultiplierBoost\":{\"Value\":5.6}", "\"MultiplierBoost\":{\"Value\":\"5.6\"}"}}),
         With(kPlayer, {{"\"MultiplierBoost\":{\"Value\":5.6}", "\"MultiplierBoost\":{\"Value\":0.0}"}}), true},
        {"float beyond single precision",
         With(kPlayer, {{"\"FilledSkinProgress\":{\"Value\":0.0}", "\"FilledSkinProgress\":{\"Value\":1e39}"}}), kPlayer,
         true},
        {"int beyond 32 bits", With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":3000000000}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"int written with a fraction", With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":7.5}"}}),
         With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":1}"}}), true},
        {"null value", With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":null}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"list that is not a list",
         With(kPlayer, {{"\"UnlockedHats\":[0]", "\"UnlockedHats\":{\"Value\":[0,3]}"}}), kPlayer, true},
        {"list with foreign elements",
         With(kPlayer, {{"\"UnlockedHats\":[0]", "\"UnlockedHats\":[0,\"a\",3,2.5,null]"}}),
         With(kPlayer, {{"\"UnlockedHats\":[0]", "\"UnlockedHats\":[0,3]"}}), true},
        // Readable variations: nothing to keep.
        {"float cell holding an integer",
         With(kPlayer, {{"\"MultiplierBoost\":{\"Value\":5.6}", "\"MultiplierBoost\":{\"Value\":6}"}}),
         With(kPlayer, {{"\"MultiplierBoost\":{\"Value\":5.6}", "\"MultiplierBoost\":{\"Value\":6.0}"}}), false},
        {"a list of [0,3]", With(kPlayer, {{"\"UnlockedHats\":[0]", "\"UnlockedHats\":[0,3]"}}),
         With(kPlayer, {{"\"UnlockedHats\":[0]", "\"UnlockedHats\":[0,3]"}}), false},
        {"an empty list", With(kPlayer, {{"\"UnlockedGloves\":[0]", "\"UnlockedGloves\":[]"}}),
         With(kPlayer, {{"\"UnlockedGloves\":[0]", "\"UnlockedGloves\":[]"}}), false},
        {"a member missing", With(kPlayer, {{",\"BuyItemCost\":{\"Value\":1500}", ""}}),
         With(kPlayer, {{"\"BuyItemCost\":{\"Value\":1500}", "\"BuyItemCost\":{\"Value\":0}"}}), false},
        {"a branch missing", R"({"Game":{"Level":{"Value":7}}})",
         With(kFresh, {{"\"Level\":{\"Value\":1}", "\"Level\":{\"Value\":7}"}}), false},
        {"a cell without its value", With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), false},
        {"extra members everywhere",
         With(kPlayer, {{"{\"Game\":{", "{\"Version\":3,\"Game\":{\"Gems\":{\"Value\":9},"},
                        {"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":120,\"Max\":999}"},
                        {"[0]}}", "[0],\"Extra\":[1,{\"a\":null}]},\"More\":1}"}}),
         kPlayer, false},
    };
}

}  // namespace

TEST(SaveLoading, DamagedStoredTextsLoadIntoASoundState) {
    for (const Damaged& c : DamagedTexts()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.loadsAs.find("edit target missing"), std::string::npos) << c.loadsAs;
        ASSERT_EQ(c.stored.find("edit target missing"), std::string::npos) << c.stored;
        sl::LogCapture log;
        SaveWorld w("", 1.0f, [&](sl::Prefs& p) {
            if (!c.stored.empty()) p.SetString(SaveLoadSystem::DataKey, c.stored);
        });
        ASSERT_EQ(SaveLoadSystem::Instance(), w.service);
        EXPECT_EQ(SaveDocument::Write(SLS::Data()), c.loadsAs);
        EXPECT_EQ(log.Count(sl::LogLevel::Warning) > 0, c.warns);
        EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
        sl::Prefs& prefs = w.world.prefs();
        if (c.warns) {
            EXPECT_EQ(prefs.GetString(SaveLoadSystem::UnreadableKey, "<none>"), c.stored);
        } else {
            EXPECT_FALSE(prefs.HasKey(SaveLoadSystem::UnreadableKey));
        }
        // Loading writes nothing over the stored text.
        EXPECT_EQ(prefs.GetString(SaveLoadSystem::DataKey, ""), c.stored);
        EXPECT_EQ(w.Saves(), 0);
        // The loaded state works like any other.
        w.Frames(2);
        SLS::Data().Game.Coins.SetValue(SLS::Data().Game.Coins.Value() + 1);
        SaveLoadData reread;
        EXPECT_TRUE(SaveDocument::Read(prefs.GetString(SaveLoadSystem::DataKey, ""), reread).clean());
        EXPECT_EQ(reread.Game.Coins.Value(), SLS::Data().Game.Coins.Value());
    }
}

TEST(SaveLoading, UnreadableTextIsKeptOnDiskAndSurvivesTheRepairedWrite) {
    savetest::TempDir dir;
    const std::string damaged = kPlayer.substr(0, 200);
    {
        sl::Prefs seed(dir.path());
        seed.SetString(SaveLoadSystem::DataKey, damaged);
        ASSERT_TRUE(seed.Save());
    }
    sl::LogCapture log;
    SaveWorld w(dir.path());
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "Data.unreadable"));
    // Kept at once, before anything else could overwrite "Data".
    EXPECT_EQ(savetest::StoredOnDisk(dir.path(), SaveLoadSystem::UnreadableKey), damaged);
    EXPECT_EQ(savetest::StoredOnDisk(dir.path()), damaged);
    SLS::Save();
    EXPECT_EQ(savetest::StoredOnDisk(dir.path()), kFresh);
    EXPECT_EQ(savetest::StoredOnDisk(dir.path(), SaveLoadSystem::UnreadableKey), damaged);
}

TEST(SaveLoading, AnIntegerUnderTheKeyIsKeptAsText) {
    sl::LogCapture log;
    SaveWorld w("", 1.0f, [](sl::Prefs& p) { p.SetInt(SaveLoadSystem::DataKey, 42); });
    EXPECT_EQ(SaveDocument::Write(SLS::Data()), kFresh);
    EXPECT_EQ(w.world.prefs().GetString(SaveLoadSystem::UnreadableKey), "42");
    EXPECT_GT(log.Count(sl::LogLevel::Warning), 0u);
}

TEST(SaveLoading, FirstStartWritesTheFreshStateOnlyWhenAskedAndExactly) {
    savetest::TempDir dir;
    sl::LogCapture log;
    SaveWorld w(dir.path());
    w.Frames(120);
    EXPECT_EQ(w.Saves(), 0);
    EXPECT_FALSE(sl::Prefs(dir.path()).HasKey(SaveLoadSystem::DataKey));
    SLS::Save();  // as the level loader does before the first level
    EXPECT_EQ(savetest::StoredOnDisk(dir.path()), kFresh);
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 0u);
}

TEST(SaveLoading, StateSurvivesARestartOfTheProgram) {
    savetest::TempDir dir;
    {
        SaveWorld w(dir.path());
        w.Frames(1);
        SLS::Data().Game.Level.SetValue(24);
        SLS::Data().Shop.UnlockedHats.push_back(3);
        SLS::Data().Shop.MultiplierBoost.SetValue(5.6f);
        SLS::Save();
    }
    sl::LogCapture log;
    SaveWorld again(dir.path());
    EXPECT_EQ(SLS::Data().Game.Level.Value(), 24);
    EXPECT_EQ(SLS::Data().Shop.UnlockedHats, (std::vector<int>{0, 3}));
    EXPECT_EQ(SLS::Data().Shop.MultiplierBoost.Value(), 5.6f);
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 0u);
}
