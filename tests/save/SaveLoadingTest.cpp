/*
 * Checks what the save service makes of stored text that is missing, damaged or of the wrong kind.
 * A text or value is put into the store first, a SaveWorld then loads it, and the loaded state is
 * compared as document text with the expected one. Members that can be read are kept, the others
 * fall back to their defaults, and whenever something was lost the original is set aside under
 * "Data.unreadable" before a later save can replace it. The remaining tests cover the log
 * messages, the limit on such copies, values that are not text, and plain restarts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "platform/device/Log.h"
#include "save/SaveDocument.h"
#include "tests/platform/TempDir.h"

using savetest::kFresh;
using savetest::SaveWorld;
using savetest::With;

namespace {

// A player a few levels in, so kept and dropped members can be told apart.
const std::string kPlayer =
    With(kFresh, {{"\"Level\":{\"Value\":1}", "\"Level\":{\"Value\":7}"},
                  {"\"Coins\":{\"Value\":0}", "\"Coins\":{\"Value\":120}"},
                  {"\"BuyItemCost\":{\"Value\":0}", "\"BuyItemCost\":{\"Value\":1500}"},
                  {"\"MultiplierBoost\":{\"Value\":0.0}", "\"MultiplierBoost\":{\"Value\":5.6}"}});

// One row of the table: what lies in the store at start and what has to come of it. The loaded
// state is compared as a whole text, so a member wrongly reset or wrongly kept shows as well as
// the damaged one.
struct Damaged {
    const char* name;
    std::string stored;
    std::string loadsAs;  // the state after loading, as its document text
    bool warns;           // a warning is logged and the stored text kept under "Data.unreadable"
};

// Damage has two reaches. Text that does not parse, or a branch of the wrong type, gives the whole
// fresh state: with "Game":5 even the readable SoundEnabled false is dropped. A bad cell falls
// back alone: Coins "120" becomes 0 while Level stays 7. Where the default equals the player's
// value, as with SoundEnabled, the expected text is kPlayer itself. Missing members count as
// readable and do not warn, but unknown ones do.
std::vector<Damaged> DamagedTexts() {
    // 100000 lists opened and not one closed. A reader that recursed for each level could run out
    // of stack before it found the text incomplete.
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
         With(kPlayer, {{"\"FilledSkinProgress\":{\"Value\":0.0}", "\"FilledSkinProgress\":{\"Value\":1e39}"}}),
         kPlayer, true},
        {"int beyond 32 bits", With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":3000000000}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"int written with a fraction", With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":7.5}"}}),
         With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":1}"}}), true},
        {"null value", With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":null}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"list that is not a list", With(kPlayer, {{"\"UnlockedHats\":[0]", "\"UnlockedHats\":{\"Value\":[0,3]}"}}),
         kPlayer, true},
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
        // Read with a fall-back or a member dropped: the original is kept.
        {"a cell without its value", With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"one flipped bit in a \"Value\" key",
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Valug\":120}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"one flipped bit in a member name",
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Cohns\":{\"Value\":120}"}}),
         With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":0}"}}), true},
        {"one flipped bit in a branch name", With(kPlayer, {{"\"Shop\":", "\"Shnp\":"}}),
         With(kFresh, {{"\"Level\":{\"Value\":1}", "\"Level\":{\"Value\":7}"},
                       {"\"Coins\":{\"Value\":0}", "\"Coins\":{\"Value\":120}"}}),
         true},
        {"extra members everywhere",
         With(kPlayer, {{"{\"Game\":{", "{\"Version\":3,\"Game\":{\"Gems\":{\"Value\":9},"},
                        {"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Value\":120,\"Max\":999}"},
                        {"[0]}}", "[0],\"Extra\":[1,{\"a\":null}]},\"More\":1}"}}),
         kPlayer, true},
        {"a negative level", With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":-3}"}}),
         With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":1}"}}), true},
        {"the lowest level number", With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":-2147483648}"}}),
         With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":1}"}}), true},
        {"level 0", With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":0}"}}),
         With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":1}"}}), true},
        {"the highest level number", With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":2147483647}"}}),
         With(kPlayer, {{"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":2147483647}"}}), false},
    };
}

}  // namespace

// Takes each row through a whole life: store the text, start, compare the state, change one value,
// quit, and open the store again. The copy is checked both while the program runs and after it has
// written over "Data".
TEST(SaveLoading, DamagedStoredTextsLoadIntoASoundStateAndNoneLosesTheOriginal) {
    for (const Damaged& c : DamagedTexts()) {
        SCOPED_TRACE(c.name);
        // With() reports a target it cannot find by returning a marker text. Unchecked, a row
        // whose edit no longer matches would silently test a different kind of damage.
        ASSERT_EQ(c.loadsAs.find("edit target missing"), std::string::npos) << c.loadsAs;
        ASSERT_EQ(c.stored.find("edit target missing"), std::string::npos) << c.stored;
        savetest::TempDir dir;
        // For the empty row nothing is stored, so it stands for a first start without the key.
        if (!c.stored.empty()) {
            sl::Prefs seed(dir.path());
            seed.SetString(SaveLoadSystem::DataKey, c.stored);
            ASSERT_TRUE(seed.Save());
        }
        // The file cannot hold bytes that are not UTF-8; what it holds instead is the original here.
        const std::string stored = savetest::StoredOnDisk(dir.path());
        // Has to exist before the world is built, because the service loads and logs during
        // construction.
        sl::LogCapture log;
        {
            SaveWorld w(dir.path(), 1.0f);
            // The SLS shortcuts used below go through this instance, so it must be the service of
            // this very world.
            ASSERT_EQ(SaveLoadSystem::Instance(), w.service);
            EXPECT_EQ(SaveDocument::Write(SLS::Data()), c.loadsAs);
            EXPECT_EQ(log.Count(sl::LogLevel::Warning) > 0, c.warns);
            EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
            sl::Prefs& prefs = w.world.prefs();
            if (c.warns) {
                EXPECT_EQ(prefs.GetString(SaveLoadSystem::UnreadableKey, "<none>"), stored);
            } else {
                EXPECT_FALSE(prefs.HasKey(SaveLoadSystem::UnreadableKey));
            }
            // Loading writes nothing over the stored text.
            EXPECT_EQ(prefs.GetString(SaveLoadSystem::DataKey, ""), stored);
            EXPECT_EQ(w.Saves(), 0);
            // The loaded state works like any other.
            w.Frames(2);
            SLS::Data().Game.Coins.SetValue(SLS::Data().Game.Coins.Value() + 1);
            SaveLoadData reread;
            EXPECT_TRUE(SaveDocument::Read(prefs.GetString(SaveLoadSystem::DataKey, ""), reread).clean());
            EXPECT_EQ(reread.Game.Coins.Value(), SLS::Data().Game.Coins.Value());
        }
        // After the first write over it, the next start still finds the original text.
        sl::Prefs after(dir.path());
        if (c.warns) {
            EXPECT_EQ(after.GetString(SaveLoadSystem::UnreadableKey, "<none>"), stored);
        } else if (!stored.empty()) {
            // For a text without loss, the one coin added above is taken off again. The rest must
            // equal the original, which shows that loading and saving changed nothing else.
            SaveLoadData original, now;
            ASSERT_TRUE(SaveDocument::Read(stored, original).clean());
            ASSERT_TRUE(SaveDocument::Read(after.GetString(SaveLoadSystem::DataKey), now).clean());
            now.Game.Coins.SetValue(now.Game.Coins.Value() - 1);
            EXPECT_EQ(SaveDocument::Write(now), SaveDocument::Write(original));
        }
    }
}

TEST(SaveLoading, TheLogNamesEveryMemberThatFellBackOrWasDropped) {
    // Declared before the world, since the messages appear while it is being built.
    sl::LogCapture log;
    // The misspelt "Valug" leads to two messages: Coins lacks its value and also holds an unknown
    // member. The level of -7 is a well-formed number but below the lowest level, so it is raised
    // to 1.
    const std::string stored = With(kPlayer, {{"\"Coins\":{\"Value\":120}", "\"Coins\":{\"Valug\":120}"},
                                              {"\"BuyItemCost\":", "\"BuyItemCosu\":"},
                                              {"\"Level\":{\"Value\":7}", "\"Level\":{\"Value\":-7}"}});
    SaveWorld w("", 1.0f, [&](sl::Prefs& p) { p.SetString(SaveLoadSystem::DataKey, stored); });
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "Game.Coins has no \"Value\"; using the default 0"));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "Game.Coins.Valug is not a member"));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "Shop.BuyItemCosu is not a member"));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "Game.Level.Value -7 is below 1; using 1"));
    EXPECT_EQ(SLS::Data().Game.Level.Value(), 1);
}

TEST(SaveLoading, EveryDamagedStartKeepsItsOwnCopyUpToTheLimit) {
    savetest::TempDir dir;
    // One round: damaged text in "Data", a start that sets it aside, then a save that puts a sound
    // document in its place. The next round thus brings a new damaged text and not the old one
    // again.
    const auto damagedStart = [&](const std::string& text) {
        {
            sl::Prefs p(dir.path());
            p.SetString(SaveLoadSystem::DataKey, text);
            ASSERT_TRUE(p.Save());
        }
        sl::LogCapture log;
        SaveWorld w(dir.path());
        SLS::Save();
    };
    // The first copy has the bare key and later ones a number: "Data.unreadable",
    // "Data.unreadable.2" and so on.
    const auto key = [](int i) {
        return std::string(SaveLoadSystem::UnreadableKey) + (i == 1 ? "" : "." + std::to_string(i));
    };
    // Two starts more than there are places. With a limit of 3, for example, the copies would end
    // up as "damaged 1", "damaged 2" and "damaged 5": only the last place is reused.
    for (int i = 1; i <= SaveLoadSystem::kMaxUnreadableCopies + 2; ++i) damagedStart("damaged " + std::to_string(i));
    sl::Prefs p(dir.path());
    // The earliest copies stay; the last one holds the newest text.
    for (int i = 1; i < SaveLoadSystem::kMaxUnreadableCopies; ++i)
        EXPECT_EQ(p.GetString(key(i)), "damaged " + std::to_string(i));
    EXPECT_EQ(p.GetString(key(SaveLoadSystem::kMaxUnreadableCopies)),
              "damaged " + std::to_string(SaveLoadSystem::kMaxUnreadableCopies + 2));
    EXPECT_FALSE(p.HasKey(key(SaveLoadSystem::kMaxUnreadableCopies + 1)));

    // The same damaged text seen again is not kept twice.
    savetest::TempDir other;
    // Without a save the world leaves "Data" as it is, so three starts meet the same text. One
    // copy is enough, and the second key must stay unused.
    for (int i = 0; i < 3; ++i) {
        sl::Prefs seed(other.path());
        seed.SetString(SaveLoadSystem::DataKey, "damaged");
        ASSERT_TRUE(seed.Save());
        sl::LogCapture log;
        SaveWorld w(other.path());
    }
    sl::Prefs q(other.path());
    EXPECT_EQ(q.GetString(key(1)), "damaged");
    EXPECT_FALSE(q.HasKey(key(2)));
}

TEST(SaveLoading, UnreadableTextIsKeptOnDiskAndSurvivesTheRepairedWrite) {
    savetest::TempDir dir;
    // Cutting the document after 200 characters leaves its braces open, so it does not parse and
    // no member is recovered from it.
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
    // Neither a frame nor a save has run, so setting the copy aside is part of loading, and "Data"
    // itself is still untouched.
    EXPECT_EQ(savetest::StoredOnDisk(dir.path()), damaged);
    // Nothing could be read, so the save writes the fresh state over "Data". The copy under the
    // other key must not be affected.
    SLS::Save();
    EXPECT_EQ(savetest::StoredOnDisk(dir.path()), kFresh);
    EXPECT_EQ(savetest::StoredOnDisk(dir.path(), SaveLoadSystem::UnreadableKey), damaged);
}

struct NotAText {
    // Also serves as the name of the generated test, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::string json;  // the value under "Data" as the file holds it
};

class SaveLoadingDataNotAText : public ::testing::TestWithParam<NotAText> {};

// "Data" holds valid JSON that is not a string. The service starts fresh, and the value survives
// twice: in a copy of the whole file and as text under the unreadable key.
TEST_P(SaveLoadingDataNotAText, IsKeptAsideAndNeverOverwrittenUnseen) {
    const NotAText c = GetParam();
    savetest::TempDir dir;
    // Written by hand, as SetString would store a proper text. The second key shows that other
    // entries outlive the odd one.
    const std::string file = "{\"AH_GA_Level\": 4, \"Data\": " + c.json + "}";
    probes::WriteFile(dir.path() + "/prefs.json", file);
    sl::LogCapture log;
    {
        SaveWorld w(dir.path());
        EXPECT_EQ(SaveDocument::Write(SLS::Data()), kFresh);
        EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "\"Data\""));
        EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "prefs.json.corrupt"));
        // This change makes the service write "Data" as text, the moment at which the odd value
        // would otherwise be lost.
        SLS::Data().Game.Coins.SetValue(3);
    }
    // The whole file as it was, byte for byte, and the value under a key of the store.
    EXPECT_EQ(probes::ReadFile(dir.path() + "/prefs.json.corrupt"), file);
    sl::Prefs after(dir.path());
    // Compared as parsed JSON because spacing and number format may differ in the kept text. The
    // 30-digit integer is read as a floating-point number on both sides.
    EXPECT_EQ(nlohmann::json::parse(after.GetString(SaveLoadSystem::UnreadableKey)), nlohmann::json::parse(c.json));
    EXPECT_EQ(after.GetInt("AH_GA_Level"), 4);
    // The rewritten file has to load without complaint, or the next start would report the same
    // problem again.
    EXPECT_TRUE(after.loadProblem().empty()) << after.loadProblem();
}

// 18446744073709551615 is the largest unsigned 64-bit number: it fits 64 bits but not a signed
// integer. Smaller integers are ordinary values of the store and have their own test below.
INSTANTIATE_TEST_SUITE_P(Values, SaveLoadingDataNotAText,
                         ::testing::Values(NotAText{"AnObject", R"({"Game":{"Coins":{"Value":1234}}})"},
                                           NotAText{"AFloat", "12.5"},
                                           NotAText{"AnIntegerBeyond64Bits", "123456789012345678901234567890"},
                                           NotAText{"AnUnsignedBeyondTheSignedRange", "18446744073709551615"},
                                           NotAText{"AList", "[1,2]"}, NotAText{"True", "true"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the values above, an integer is something the store can hold itself. It is still no
// document, so the state is fresh and the number is kept as the text "42".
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
    // Two seconds of running without a change must not create the key. Only the explicit save
    // does, and it writes even though nothing is pending.
    w.Frames(120);
    EXPECT_EQ(w.Saves(), 0);
    EXPECT_FALSE(sl::Prefs(dir.path()).HasKey(SaveLoadSystem::DataKey));
    SLS::Save();  // as the level loader does before the first level
    EXPECT_EQ(savetest::StoredOnDisk(dir.path()), kFresh);
    // A missing key is a first start and not damage, so it must not warn.
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 0u);
}

TEST(SaveLoading, StateSurvivesARestartOfTheProgram) {
    savetest::TempDir dir;
    {
        SaveWorld w(dir.path());
        w.Frames(1);
        // Written at once; the list and the boost that follow fall into the quiet period and go
        // out with the explicit save.
        SLS::Data().Game.Level.SetValue(24);
        SLS::Data().Shop.UnlockedHats.push_back(3);
        SLS::Data().Shop.MultiplierBoost.SetValue(5.6f);
        SLS::Save();
    }
    sl::LogCapture log;
    SaveWorld again(dir.path());
    EXPECT_EQ(SLS::Data().Game.Level.Value(), 24);
    EXPECT_EQ(SLS::Data().Shop.UnlockedHats, (std::vector<int>{0, 3}));
    // 5.6 has no exact binary form, so equality here shows that the written digits lead back to
    // the very same float.
    EXPECT_EQ(SLS::Data().Shop.MultiplierBoost.Value(), 5.6f);
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 0u);
}
