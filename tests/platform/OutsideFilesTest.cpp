// Files from outside the program: what is read is a regular file of sane size, what is written
// stays in the data folder and is checked written, and nothing deep or huge takes the game down.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/anim/AnimatorController.h"
#include "platform/data/BuildList.h"
#include "platform/data/SceneLoader.h"
#include "platform/device/Files.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/loop/World.h"
#include "save/SaveDocument.h"

using probes::ReadFile;
using probes::TempDir;
using probes::WriteFile;

namespace {

// The name picks what Make creates and also serves as the file name; says is the reason that must
// appear in each reader's error.
struct Unreadable {
    const char* name;
    const char* says;
};

// GoogleTest finds this by argument type and uses it to show the case by name in its output.
void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }

// Makes the thing named by the case in `dir`; returns its path.
std::string Make(const TempDir& dir, const std::string& name) {
    const std::string path = dir.File(name);
    if (name == "fifo") ::mkfifo(path.c_str(), 0644);
    if (name == "folder") std::filesystem::create_directory(path);
    // A link to the device, so a check that looked only at the link and not at what it leads to
    // would miss it.
    if (name == "device") std::filesystem::create_symlink("/dev/zero", path);
    if (name == "missing") return path;
    return path;
}

class UnreadableThings : public ::testing::TestWithParam<Unreadable> {};

}  // namespace

// Each would block for ever (FIFO), never end (/dev/zero) or read as empty text (folder).
TEST_P(UnreadableThings, AreRefusedAtOnceByEveryReader) {
    const Unreadable u = GetParam();
    TempDir dir;
    const std::string path = Make(dir, u.name);
    std::string text;
    // ReadRegularFile returns the reason as text, and the same reason must come through in the
    // loaders below.
    EXPECT_NE(sl::ReadRegularFile(path, text).find(u.says), std::string::npos);

    std::vector<sl::BuildEntry> build;
    std::string error;
    EXPECT_FALSE(sl::LoadBuildList(path, build, error));
    // The build list loader puts the full path in front of the reason, while the animator loader
    // uses the display name it was given.
    EXPECT_NE(error.find(path + ": " + u.says), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(sl::AnimatorController::Load(path, "hero.json", &error), nullptr);
    EXPECT_NE(error.find("hero.json: " + std::string(u.says)), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableThings,
                         ::testing::Values(Unreadable{"fifo", "cannot be read (it is not a regular file)"},
                                           Unreadable{"device", "cannot be read (it is not a regular file)"},
                                           Unreadable{"folder", "cannot be read (it is a folder, not a file)"},
                                           Unreadable{"missing", "cannot be read (No such file or directory)"}));

// A prefab path that names a device is refused; reading /dev/zero would never end.
TEST(OutsideFiles, APrefabThatIsADeviceIsRefused) {
    TempDir content;
    std::filesystem::create_directories(content.File("prefabs"));
    std::filesystem::create_symlink("/dev/zero", content.File("prefabs/zero.json"));
    // The prefab path is relative to the content folder, and the error must show it resolved to
    // the full path.
    WriteFile(content.File("scene.json"), R"({"objects": [{"name": "Wall", "prefab": "prefabs/zero.json"}]})");
    sl::WorldOptions o;
    o.contentDir = content.path();
    sl::World world(o);
    std::string error;
    EXPECT_FALSE(sl::SceneLoader::Validate(world, content.File("scene.json"), &error));
    // The message leads from the object through its field to the file, so a broken scene can be
    // traced without searching.
    EXPECT_NE(error.find("Wall: prefab: " + content.File("prefabs/zero.json") +
                         ": cannot be read (it is not a regular file)"),
              std::string::npos)
        << error;
}

TEST(OutsideFiles, ANumberNoDoubleHoldsIsAnUnreadableAnimatorNotACrash) {
    TempDir dir;
    // The largest double is about 1.8e308, so 1e999 is well-formed JSON whose value cannot be
    // held.
    WriteFile(dir.File("a.json"), R"({"parameters": [{"name": "Speed", "type": "Float", "default": 1e999}]})");
    std::string error;
    EXPECT_EQ(sl::AnimatorController::Load(dir.File("a.json"), "a.json", &error), nullptr);
    EXPECT_NE(error.find("a.json: unreadable JSON"), std::string::npos) << error;
}

TEST(OutsideFiles, AppendingNeverFollowsASymlinkOutOfTheDataFolder) {
    TempDir dir;
    WriteFile(dir.File("elsewhere"), "precious\n");
    std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("analytics.jsonl"));
    // An empty result means success, any other text is the reason for the refusal.
    EXPECT_NE(sl::AppendToDataFile(dir.File("analytics.jsonl"), "{}\n").find("symbolic link"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("elsewhere")), "precious\n");

    EXPECT_EQ(sl::AppendToDataFile(dir.File("own.jsonl"), "a\n"), "");
    EXPECT_EQ(sl::AppendToDataFile(dir.File("own.jsonl"), "b\n"), "");
    // The first append creates the file and the second adds to it without losing what was there.
    EXPECT_EQ(ReadFile(dir.File("own.jsonl")), "a\nb\n");
}

TEST(OutsideFiles, ReplacingWritesANewTemporaryFileInPlaceOfASymlink) {
    TempDir dir;
    WriteFile(dir.File("elsewhere"), "precious");
    // The link sits at the name the replacement uses for its temporary file. Writing through it
    // would overwrite the file it points to.
    std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("record.json.tmp"));
    EXPECT_EQ(sl::ReplaceDataFile(dir.File("record.json"), "new"), "");
    EXPECT_EQ(ReadFile(dir.File("elsewhere")), "precious");
    EXPECT_EQ(ReadFile(dir.File("record.json")), "new");
    // After a successful replacement no temporary file is left over.
    EXPECT_FALSE(std::filesystem::exists(dir.File("record.json.tmp")));
}

// A full disk, as a file size limit: the write fails and says so instead of leaving an empty
// file behind a reported success. Run in a child so the limit touches nothing else.
TEST(OutsideFiles, AWriteThatDoesNotFitIsReportedAndTheOldRecordStays) {
    TempDir dir;
    WriteFile(dir.File("record.json"), "old");
    WriteFile(dir.File("log.jsonl"), "");
    // The limit applies to a whole process and, once the hard limit is lowered, an ordinary
    // process cannot raise it again. The child reports through its exit status and leaves with
    // _exit, so it does not run the exit handlers inherited from the test program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit; ignored, the
        // write fails with an error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            8, 8
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 64 bytes against a limit of 8, so neither the replacement nor the append can fit.
        const std::string big(64, 'x');
        const bool replaceFailed = !sl::ReplaceDataFile(dir.File("record.json"), big).empty();
        const bool appendFailed = !sl::AppendToDataFile(dir.File("log.jsonl"), big).empty();
        ::_exit(replaceFailed && appendFailed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status to read, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write that did not fit was reported as done";
    // The failed attempt must not touch the record itself, only the new text on its way to
    // replacing it.
    EXPECT_EQ(ReadFile(dir.File("record.json")), "old");
}

TEST(OutsideFiles, DamagedCopiesTakeTheNextFreeName) {
    TempDir dir;
    const std::string record = dir.File("r.json");
    for (const char* text : {"one", "two", "three"}) {
        // The record has been moved away in the previous round, so each round writes it anew and
        // the next copy has to find another name.
        WriteFile(record, text);
        std::string problem;
        // Returns an empty text on failure, with the reason in problem.
        EXPECT_NE(sl::MoveAside(record, problem), "") << problem;
    }
    EXPECT_EQ(ReadFile(record + ".corrupt"), "one");
    EXPECT_EQ(ReadFile(record + ".corrupt.2"), "two");
    EXPECT_EQ(ReadFile(record + ".corrupt.3"), "three");
}

TEST(OutsideFiles, QuotedOutsideTextStaysOnOneLineWithoutTerminalCodes) {
    EXPECT_EQ(sl::QuoteOutside("Data"), "\"Data\"");
    // The newline becomes \x0a and the escape character \x1b, while the quote and the backslash
    // each get a backslash in front, so the quoted text cannot be mistaken for its own end.
    EXPECT_EQ(sl::QuoteOutside("a\nb\x1b[31m\"c\\"), "\"a\\x0ab\\x1b[31m\\\"c\\\\\"");
    // The limit counts characters of the outside text; the dots that mark the cut come on top.
    EXPECT_EQ(sl::QuoteOutside(std::string(100, 'k'), 4), "\"kkkk...\"");
}

// --- prefs.json and the saved document -------------------------------------------------------

TEST(OutsideFiles, AMemberNestedTooDeepForTheStackIsKeptAsideNotACrash) {
    TempDir dir;
    const int depth = 100000;
    // 100000 nested arrays would exhaust the stack of a parser or destructor that recurses once
    // per level.
    WriteFile(dir.File("prefs.json"),
              "{\"Data\": \"{}\", \"Deep\": " + std::string(depth, '[') + std::string(depth, ']') + "}");
    sl::LogCapture log;
    sl::Prefs p(dir.path());
    // Only the deep member is given up; its neighbours are still read.
    EXPECT_EQ(p.GetString("Data"), "{}");
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "\"Deep\""));
    // 23 characters before the brackets and the closing brace make 24, plus 100000 brackets of
    // each kind: the copy holds the complete file.
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")).size(), 2u * depth + 24u) << "the file as it was";
}

TEST(OutsideFiles, AKeyWrittenTwiceKeepsTheFileAsItWasAndSaysSo) {
    TempDir dir;
    // The first Data holds 900 coins and the second is an empty document, so taking the last one
    // silently would lose the player's progress.
    const std::string text = R"({"Data": "{\"Game\":{\"Coins\":{\"Value\":900}}}", "Data": "{}"})";
    WriteFile(dir.File("prefs.json"), text);
    sl::LogCapture log;
    sl::Prefs p(dir.path());
    EXPECT_EQ(p.GetString("Data"), "{}") << "the last one, as before";
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "key \"Data\" is written more than once"));
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")), text) << "the first one is not lost";
}

// A saved document with one value out of range, and the start of the complaint expected about it.
struct BadValue {
    const char* document;
    const char* says;
};

void PrintTo(const BadValue& b, std::ostream* os) { *os << b.document; }

class SavedValuesOutOfRange : public ::testing::TestWithParam<BadValue> {};

TEST_P(SavedValuesOutOfRange, AreReportedAndReplacedByTheirStart) {
    SaveLoadData data;
    const auto result = SaveDocument::Read(GetParam().document, data);
    // A value out of range is no reason to reject the document: it stays readable and the
    // complaint is listed in problems.
    ASSERT_TRUE(result.readable);
    ASSERT_FALSE(result.problems.empty());
    EXPECT_NE(result.problems.front().find(GetParam().says), std::string::npos) << result.problems.front();
    // All the limits are checked in each case, so mending one field must not leave another out of
    // range.
    EXPECT_GE(data.Game.Coins.Value(), 0);
    EXPECT_GE(data.Shop.BuyItemCost.Value(), 0);
    EXPECT_GE(data.Shop.CurrentHat.Value(), 0);
    EXPECT_LE(data.Shop.UnlockedHats.size(), 1024u);
    for (int v : data.Shop.UnlockedHats) EXPECT_GE(v, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SavedValuesOutOfRange,
    ::testing::Values(BadValue{R"({"Game":{"Coins":{"Value":-5}}})", "Game.Coins.Value -5 is below 0; using 0"},
                      BadValue{R"({"Shop":{"BuyItemCost":{"Value":-1000}}})",
                               "Shop.BuyItemCost.Value -1000 is below 0"},
                      BadValue{R"({"Shop":{"CurrentHat":{"Value":-2}}})", "Shop.CurrentHat.Value -2 is below 0"},
                      BadValue{R"({"Shop":{"UnlockedHats":[0,-3,2]}})", "Shop.UnlockedHats holds 1 entries below 0"}));

TEST(OutsideFiles, AnUnlockListFarLongerThanTheCatalogueIsCut) {
    std::string list = "[0";
    // With the leading 0 this makes 200000 entries, all valid hats from 0 to 6, so the length is
    // the only thing wrong.
    for (int i = 1; i < 200000; ++i) list += "," + std::to_string(i % 7);
    SaveLoadData data;
    const auto result = SaveDocument::Read(R"({"Shop":{"UnlockedHats":)" + list + "]}}", data);
    ASSERT_FALSE(result.problems.empty());
    // The report gives the length found in the document, not the length left after the cut.
    EXPECT_NE(result.problems.front().find("Shop.UnlockedHats holds 200000 entries, more than 1024"),
              std::string::npos);
    // The values repeat heavily, yet exactly 1024 remain: the list is shortened, not reduced to
    // its distinct entries.
    EXPECT_EQ(data.Shop.UnlockedHats.size(), 1024u);
}
