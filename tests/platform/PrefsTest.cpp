#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "TempDir.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"

using probes::ReadFile;
using probes::TempDir;
using probes::WriteFile;

namespace {

const char* g_failAt = nullptr;

// Stands in for the process dying at one step of a flush.
void FailAtStep(const char* step) {
    if (g_failAt && std::string(step) == g_failAt) throw std::runtime_error(std::string("killed at ") + step);
}

struct FaultHookGuard {
    explicit FaultHookGuard(const char* step) {
        g_failAt = step;
        sl::Prefs::SetFaultHook(&FailAtStep);
    }
    ~FaultHookGuard() {
        sl::Prefs::SetFaultHook(nullptr);
        g_failAt = nullptr;
    }
};

size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace

TEST(Prefs, KeepsStringsAndIntegersApartWithFallbacks) {
    sl::Prefs p("");
    p.SetString("Data", "{\"coins\":5}");
    p.SetInt("Level", 12);
    p.SetInt("Big", LLONG_MIN);
    EXPECT_TRUE(p.HasKey("Data"));
    EXPECT_EQ(p.GetString("Data"), "{\"coins\":5}");
    EXPECT_EQ(p.GetInt("Level"), 12);
    EXPECT_EQ(p.GetInt("Big"), LLONG_MIN);
    // A key read as the other kind, or missing, gives the fallback.
    EXPECT_EQ(p.GetInt("Data", -1), -1);
    EXPECT_EQ(p.GetString("Level", "none"), "none");
    EXPECT_EQ(p.GetString("Missing", "none"), "none");
    EXPECT_EQ(p.GetInt("Missing", 7), 7);
    // Setting a key as the other kind replaces it.
    p.SetString("Level", "twelve");
    EXPECT_EQ(p.GetInt("Level", -1), -1);
    EXPECT_EQ(p.GetString("Level"), "twelve");
    p.DeleteKey("Level");
    EXPECT_FALSE(p.HasKey("Level"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("Data"));
    // Without a data folder nothing touches the disk, and a flush still succeeds.
    EXPECT_TRUE(p.Save());
    EXPECT_FALSE(p.dirty());
}

TEST(Prefs, PersistsAcrossInstancesOnlyWhatWasFlushed) {
    TempDir dir;
    {
        sl::Prefs p(dir.path());
        p.SetString("Data", "{\"name\":\"Jörð ✓\"}");
        p.SetInt("DailyBonusTime", LLONG_MAX);
        p.SetInt("Negative", -42);
        EXPECT_TRUE(p.dirty());
        ASSERT_TRUE(p.Save());
        EXPECT_FALSE(p.dirty());
        p.SetString("Unsaved", "lost");
    }
    sl::Prefs q(dir.path());
    EXPECT_TRUE(q.loadProblem().empty()) << q.loadProblem();
    EXPECT_EQ(q.GetString("Data"), "{\"name\":\"Jörð ✓\"}");
    EXPECT_EQ(q.GetInt("DailyBonusTime"), LLONG_MAX);
    EXPECT_EQ(q.GetInt("Negative"), -42);
    EXPECT_FALSE(q.HasKey("Unsaved"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.tmp")));
    EXPECT_EQ(q.filePath(), dir.File("prefs.json"));
}

TEST(Prefs, CreatesAMissingDataFolderOnFlush) {
    TempDir dir;
    const std::string nested = dir.File("a/b");
    sl::Prefs p(nested);
    p.SetInt("Level", 3);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(sl::Prefs(nested).GetInt("Level"), 3);
}

TEST(Prefs, BytesThatAreNotUtf8DoNotCostTheRestOfTheStore) {
    TempDir dir;
    sl::Prefs p(dir.path());
    p.SetString("Data", "{\"coins\":9}");
    p.SetString("Name", std::string("bad \xff\xfe end"));
    EXPECT_TRUE(p.Save());
    sl::Prefs q(dir.path());
    EXPECT_TRUE(q.loadProblem().empty());
    EXPECT_EQ(q.GetString("Data"), "{\"coins\":9}");
    EXPECT_TRUE(q.GetString("Name").starts_with("bad "));
}

struct InterruptCase {
    const char* step;
    bool newFile;  // the flush had already replaced the file when it was cut short
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.step; }

class PrefsInterruptedFlush : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(PrefsInterruptedFlush, LeavesTheOldOrTheNewFileWhole) {
    const InterruptCase c = GetParam();
    TempDir dir;
    sl::Prefs p(dir.path());
    p.SetString("Data", "{\"level\":1,\"coins\":100}");
    p.SetInt("Level", 1);
    ASSERT_TRUE(p.Save());
    p.SetString("Data", "{\"level\":2,\"coins\":250}");
    p.SetInt("Level", 2);

    const size_t descriptors = OpenDescriptors();
    {
        FaultHookGuard hook(c.step);
        EXPECT_THROW(p.Save(), std::runtime_error);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << "the flush leaked its file";

    // What a restart would find: one whole file, old or new, never a mix or a torn one.
    sl::Prefs after(dir.path());
    EXPECT_TRUE(after.loadProblem().empty()) << after.loadProblem();
    if (c.newFile) {
        EXPECT_EQ(after.GetString("Data"), "{\"level\":2,\"coins\":250}");
        EXPECT_EQ(after.GetInt("Level"), 2);
    } else {
        EXPECT_EQ(after.GetString("Data"), "{\"level\":1,\"coins\":100}");
        EXPECT_EQ(after.GetInt("Level"), 1);
    }
    // The interrupted store still has its changes, and the next flush goes through.
    ASSERT_TRUE(p.Save());
    sl::Prefs again(dir.path());
    EXPECT_EQ(again.GetInt("Level"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.tmp")));
}

TEST_P(PrefsInterruptedFlush, OfTheFirstFlushLeavesNoFileOrTheNewOne) {
    const InterruptCase c = GetParam();
    TempDir dir;
    sl::Prefs p(dir.path());
    p.SetInt("Level", 5);
    {
        FaultHookGuard hook(c.step);
        EXPECT_THROW(p.Save(), std::runtime_error);
    }
    sl::Prefs after(dir.path());
    EXPECT_TRUE(after.loadProblem().empty()) << after.loadProblem();
    EXPECT_EQ(after.GetInt("Level", -1), c.newFile ? 5 : -1);
    EXPECT_EQ(std::filesystem::exists(dir.File("prefs.json")), c.newFile);
}

INSTANTIATE_TEST_SUITE_P(Steps, PrefsInterruptedFlush,
                         ::testing::Values(InterruptCase{"open", false}, InterruptCase{"write", false},
                                           InterruptCase{"sync", false}, InterruptCase{"rename", false},
                                           InterruptCase{"done", true}),
                         [](const auto& info) { return std::string(info.param.step); });

class PrefsUnreadableFile : public ::testing::TestWithParam<std::string> {};

TEST_P(PrefsUnreadableFile, GivesAnEmptyStoreAWarningAndKeepsTheBrokenFile) {
    TempDir dir;
    const std::string broken = GetParam();
    WriteFile(dir.File("prefs.json"), broken);
    sl::LogCapture log;
    sl::Prefs p(dir.path());
    EXPECT_FALSE(p.HasKey("Data"));
    EXPECT_FALSE(p.loadProblem().empty());
    ASSERT_EQ(log.Count(sl::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "prefs.json"));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "prefs.json.corrupt"));
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")), broken);

    // Playing on writes a good file; the broken one stays for inspection.
    p.SetInt("Level", 1);
    ASSERT_TRUE(p.Save());
    sl::Prefs q(dir.path());
    EXPECT_TRUE(q.loadProblem().empty());
    EXPECT_EQ(q.GetInt("Level"), 1);
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")), broken);
}

INSTANTIATE_TEST_SUITE_P(Contents, PrefsUnreadableFile,
                         ::testing::Values(std::string("{\"Data\": \"{\\\"coins\\\":"), std::string(""),
                                           std::string("[1, 2, 3]"), std::string("\"just text\""),
                                           std::string("\x89PNG\r\n\x1a\n", 8)));

TEST(Prefs, AValueOfAnotherKindIsSkippedWithAWarning) {
    TempDir dir;
    WriteFile(dir.File("prefs.json"), R"({"Data": "{}", "Volume": 0.5, "Level": 3})");
    sl::LogCapture log;
    sl::Prefs p(dir.path());
    EXPECT_EQ(p.GetString("Data"), "{}");
    EXPECT_EQ(p.GetInt("Level"), 3);
    EXPECT_FALSE(p.HasKey("Volume"));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "\"Volume\""));
}
