/*
 * Checks the sl::Prefs store of string and integer keys by writing real files in temporary
 * folders. The usual path is to set keys, save, then build a second store on the same folder to
 * see what a restart would find. Failures come from one process-wide fault hook, which Prefs calls
 * with the name of the step it has reached; the hook can throw, cut a file short or hold the write
 * back. Guard objects put the hook and its globals in place and take it away again, so only one
 * guard may be in force at a time.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"

using probes::ReadFile;
using probes::TempDir;
using probes::WriteFile;

namespace {

// Step at which FailAtStep throws; null lets every step pass. Only the pointer is kept, so the
// text must outlive the guard.
const char* g_failAt = nullptr;

// Stands in for the process dying at one step of a flush.
void FailAtStep(const char* step) {
    // The null test comes first because comparing a std::string with a null pointer is undefined.
    // Building a string from step compares the text, not two addresses.
    if (g_failAt && std::string(step) == g_failAt) throw std::runtime_error(std::string("killed at ") + step);
}

// The step name is set before the hook goes in and cleared after it comes out. As a scope object
// it also removes the hook when an assertion returns early.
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

// Counts the entries of the process's own descriptor folder, so it needs Linux's /proc. The
// iterator's own open folder is counted too, so only the difference between two calls means
// anything.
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
        // A double has 53 bits of precision, so LLONG_MAX (2^63 - 1) would come back as 2^63 if
        // the file's numbers were read as floating point.
        p.SetInt("DailyBonusTime", LLONG_MAX);
        p.SetInt("Negative", -42);
        EXPECT_TRUE(p.dirty());
        ASSERT_TRUE(p.Save());
        EXPECT_FALSE(p.dirty());
        // This change is still pending when p goes out of scope, so the check on q shows that the
        // destructor does not save on its own.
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
    // 0xff and 0xfe never occur in valid UTF-8. The space after \xfe matters: a hex escape takes
    // in every hex digit that follows, so an "e" directly after it would become part of the
    // number.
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

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// InterruptCase. Failure messages then show the step name.
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.step; }

class PrefsInterruptedFlush : public ::testing::TestWithParam<InterruptCase> {};

// Text and number both go from level 1 to level 2 between the two saves, so a file with parts of
// each state would fail one of the checks.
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
        // The block removes the hook before the later saves, which have to run undisturbed. This
        // std::runtime_error passes straight out of Save(), whereas a std::system_error at the
        // same steps becomes a false result, as PrefsWriteFails shows.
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

// At "rename" the old file is still in place, so the hook is called before the rename itself;
// "done" is the one step here that comes after the replacement.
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
    // The file is read in the Prefs constructor, so the capture has to exist first or the warning
    // would be missed.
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

// In order: JSON cut off inside a string, an empty file, two valid JSON texts whose top level is
// not an object, and eight bytes starting with 0x89, which cannot begin a UTF-8 character. The
// store needs an object at the top level.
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

TEST(Prefs, TellsWhatAKeyHolds) {
    TempDir dir;
    // "Huge" is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one, and "Beyond"
    // fits neither. "Low" is exactly -2^63, the lowest value that still counts as an Integer.
    WriteFile(dir.File("prefs.json"),
              R"({"Text": "7", "Count": 7, "Huge": 18446744073709551615, "Beyond": 123456789012345678901234567890,
                  "Low": -9223372036854775808, "Half": 0.5, "List": [1], "Flag": true, "Nothing": null})");
    sl::LogCapture log;
    sl::Prefs p(dir.path());
    struct Case {
        const char* key;
        sl::PrefsKind kind;
    };
    for (const Case& c :
         {Case{"Text", sl::PrefsKind::String}, Case{"Count", sl::PrefsKind::Integer},
          Case{"Low", sl::PrefsKind::Integer}, Case{"Huge", sl::PrefsKind::Other}, Case{"Beyond", sl::PrefsKind::Other},
          Case{"Half", sl::PrefsKind::Other}, Case{"List", sl::PrefsKind::Other}, Case{"Flag", sl::PrefsKind::Other},
          Case{"Nothing", sl::PrefsKind::Other}, Case{"Missing", sl::PrefsKind::None}}) {
        EXPECT_EQ(p.KindOf(c.key), c.kind) << c.key;
    }
    EXPECT_EQ(p.GetInt("Low"), LLONG_MIN);
    // An unsigned value past the signed range is not read as a wrapped negative number.
    EXPECT_EQ(p.GetInt("Huge", 5), 5);
    EXPECT_EQ(p.GetOtherText("Huge"), "18446744073709551615");
    EXPECT_EQ(p.GetOtherText("List"), "[1]");
    p.SetString("Half", "a text now");
    EXPECT_EQ(p.KindOf("Half"), sl::PrefsKind::String);
    p.SetInt("Text", 3);
    EXPECT_EQ(p.KindOf("Text"), sl::PrefsKind::Integer);
    p.DeleteKey("List");
    EXPECT_EQ(p.KindOf("List"), sl::PrefsKind::None);
}

TEST(Prefs, AFifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("prefs.json").c_str(), 0644), 0);
    sl::LogCapture log;
    sl::Prefs p(dir.path());  // opening the FIFO to read would wait for a writer for ever
    ASSERT_EQ(log.Count(sl::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "is not a regular file; kept as prefs.json.corrupt"));
    EXPECT_FALSE(p.HasKey("Data"));
    p.SetInt("Level", 2);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(sl::Prefs(dir.path()).GetInt("Level"), 2);
}

TEST(Prefs, AFolderInPlaceOfTheFileIsMovedAsideWhole) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("prefs.json/inside"));
    WriteFile(dir.File("prefs.json/inside/note.txt"), "mine");
    sl::LogCapture log;
    sl::Prefs p(dir.path());
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "is a folder, not a file; kept as prefs.json.corrupt"));
    p.SetInt("Level", 2);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt/inside/note.txt")), "mine");
}

TEST(Prefs, EveryUnreadableStartKeepsItsOwnCopyUpToTheLimit) {
    TempDir dir;
    const int starts = sl::Prefs::kMaxAsideCopies + 2;
    // Each round spoils the good file saved by the round before, so every constructor finds an
    // unreadable prefs.json to keep.
    for (int i = 1; i <= starts; ++i) {
        WriteFile(dir.File("prefs.json"), "broken " + std::to_string(i));
        sl::LogCapture log;
        sl::Prefs p(dir.path());
        EXPECT_EQ(log.Count(sl::LogLevel::Warning), 1u);
        p.SetInt("Level", i);
        ASSERT_TRUE(p.Save());
    }
    // Copy 1 has the bare name prefs.json.corrupt and later ones add a number, such as
    // prefs.json.corrupt.2. Were the limit 3, five starts would leave "broken 1" and "broken 2" in
    // the first two slots, and the third would hold 3, then 4, then 5.
    const auto copy = [&](int i) {
        return dir.File("prefs.json.corrupt" + (i == 1 ? std::string() : "." + std::to_string(i)));
    };
    // The earliest copies are never replaced; the last slot holds the newest.
    for (int i = 1; i < sl::Prefs::kMaxAsideCopies; ++i) EXPECT_EQ(ReadFile(copy(i)), "broken " + std::to_string(i));
    EXPECT_EQ(ReadFile(copy(sl::Prefs::kMaxAsideCopies)), "broken " + std::to_string(starts));
    EXPECT_FALSE(std::filesystem::exists(copy(sl::Prefs::kMaxAsideCopies + 1)));
}

namespace {

const char* g_errorStep = nullptr;
int g_errorCode = 0;
std::string g_truncate;  // a file cut to half its length at the "aside-verify" step

// Plays a failing system call by throwing a std::system_error with an errno value, which Prefs
// reports as a failure instead of letting it escape. The cut raises no error at all, so only a
// check of the copy itself can reveal it.
void ErrorAtStep(const char* step) {
    if (!g_truncate.empty() && std::string(step) == "aside-verify") {
        std::filesystem::resize_file(g_truncate, std::filesystem::file_size(g_truncate) / 2);
    }
    if (g_errorStep && std::string(step) == g_errorStep) throw std::system_error(g_errorCode, std::generic_category());
}

struct ErrorHookGuard {
    ErrorHookGuard(const char* step, int code, std::string truncate = "") {
        g_errorStep = step;
        g_errorCode = code;
        g_truncate = std::move(truncate);
        sl::Prefs::SetFaultHook(&ErrorAtStep);
    }
    ~ErrorHookGuard() {
        sl::Prefs::SetFaultHook(nullptr);
        g_errorStep = nullptr;
        g_truncate.clear();
    }
};

}  // namespace

struct AsideFailure {
    const char* name;
    std::string file;  // prefs.json as found at the start
    const char* step;  // where keeping the copy fails
    int code;
    bool truncate;  // the copy comes out short without any error
};

void PrintTo(const AsideFailure& c, std::ostream* os) { *os << c.name; }

class PrefsAsideFails : public ::testing::TestWithParam<AsideFailure> {};

// The original may be the only copy of its data, so while it cannot be kept aside Save() returns
// false and the store stays dirty. Neither corrupt name may exist, or a partial copy could pass
// for a good one.
TEST_P(PrefsAsideFails, NothingIsReportedKeptAndTheOriginalIsNotReplaced) {
    const AsideFailure c = GetParam();
    TempDir dir;
    WriteFile(dir.File("prefs.json"), c.file);
    sl::LogCapture log;
    {
        // The copy is first tried in the Prefs constructor, so the hook has to be in place before
        // p. For the short copy, the file to cut is the temporary one, before it gets its final
        // name.
        ErrorHookGuard hook(c.step, c.code, c.truncate ? dir.File("prefs.json.corrupt.tmp") : "");
        sl::Prefs p(dir.path());
        EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "could not be kept aside"));
        EXPECT_FALSE(log.Contains("kept as prefs.json.corrupt"));
        p.SetString("Data", "new");
        EXPECT_FALSE(p.Save());
        EXPECT_TRUE(p.dirty());
        EXPECT_EQ(ReadFile(dir.File("prefs.json")), c.file);
        EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.corrupt")));
        EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.corrupt.tmp")));

        // Once the copy can be made, the next save makes it first and then goes through.
        sl::Prefs::SetFaultHook(nullptr);
        ASSERT_TRUE(p.Save());
        EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "kept as prefs.json.corrupt"));
    }
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")), c.file);
    EXPECT_EQ(sl::Prefs(dir.path()).GetString("Data"), "new");
}

// In the last case "none" matches no step named in these tests, so nothing throws. The copy of the
// 35-byte file is cut to 35 / 2 = 17 bytes at "aside-verify" and has to be refused on that alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsAsideFails,
    ::testing::Values(
        AsideFailure{"UnparsableFolderReadOnly", "{\"Data\": \"{\\\"Ga", "aside-rename", EROFS, false},
        AsideFailure{"KeyOfAnotherKindDiskFull", R"({"Data": {"Game": 1}, "Level": 3})", "aside-write", ENOSPC, false},
        AsideFailure{"KeyOfAnotherKindSyncFails", R"({"Data": 2.5})", "aside-sync", EIO, false},
        AsideFailure{"KeyOfAnotherKindCopyCannotBeCreated", R"({"Data": [1]})", "aside-open", EACCES, false},
        AsideFailure{"KeyOfAnotherKindCopyComesOutShort", R"({"Data": {"Game": {"Coins": 1234}}})", "none", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteFailure {
    const char* name;
    const char* step;
    int code;
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class PrefsWriteFails : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(PrefsWriteFails, ReportsWhyAndLeavesTheOldFile) {
    const WriteFailure c = GetParam();
    TempDir dir;
    sl::Prefs p(dir.path());
    p.SetInt("Level", 1);
    ASSERT_TRUE(p.Save());
    p.SetInt("Level", 2);
    sl::LogCapture log;
    {
        ErrorHookGuard hook(c.step, c.code);
        std::string error;
        bool answered = false;
        // Background writes are off, so the callback runs before RequestSave() returns; the check
        // of answered right after it depends on that.
        p.RequestSave([&](const sl::Prefs::WriteOutcome& o) {
            answered = true;
            EXPECT_FALSE(o.written);
            error = o.error;
        });
        ASSERT_TRUE(answered);
        EXPECT_NE(error.find(std::strerror(c.code)), std::string::npos) << error;
        // A failure that repeats is logged once.
        EXPECT_FALSE(p.Save());
        EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u);
    }
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(sl::Prefs(dir.path()).GetInt("Level"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.tmp")));
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.dirty());
    EXPECT_EQ(sl::Prefs(dir.path()).GetInt("Level"), 2);
}

// There is no case for "done": by then the rename has happened and the old file could not be left
// in place.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsWriteFails,
                         ::testing::Values(WriteFailure{"ReadOnlyFolder", "open", EROFS},
                                           WriteFailure{"DiskFull", "write", ENOSPC},
                                           WriteFailure{"SyncFails", "sync", EIO},
                                           WriteFailure{"RenameRefused", "rename", EACCES}),
                         [](const auto& info) { return std::string(info.param.name); });

// The browser keeps the data folder only in memory: a save counts once its mirror has the text.
TEST(Prefs, ASaveCountsOnlyWhenTheMirrorTakesTheText) {
    TempDir dir;
    sl::Prefs p(dir.path());
    std::vector<std::string> offered;
    bool refuse = true;
    // An empty answer means the mirror took the text; anything else is the reason for refusing and
    // becomes the outcome's error unchanged. refuse is captured by reference, so changing it below
    // alters the next answer.
    p.SetMirror([&](const std::string& text) {
        offered.push_back(text);
        return refuse ? std::string("the browser's storage refused it") : std::string();
    });
    p.SetInt("Level", 3);
    sl::LogCapture log;
    std::string error;
    p.RequestSave([&](const sl::Prefs::WriteOutcome& o) { error = o.written ? "" : o.error; });
    EXPECT_EQ(error, "the browser's storage refused it");
    EXPECT_TRUE(p.dirty());
    refuse = false;
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.dirty());
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], ReadFile(dir.File("prefs.json")));
    EXPECT_EQ(sl::Prefs(dir.path()).GetInt("Level"), 3);
}

TEST(Prefs, AFolderThatAppearsInPlaceOfTheFileFailsTheSave) {
    TempDir dir;
    sl::Prefs p(dir.path());
    // Made after the constructor ran, so the moving aside done at load time is already past. A
    // file cannot be renamed over a folder, and the save has to report that and leave the folder
    // alone.
    std::filesystem::create_directories(dir.File("prefs.json/x"));
    p.SetInt("Level", 4);
    sl::LogCapture log;
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "prefs.json"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("prefs.json/x")));
}

namespace {

std::mutex g_gateMutex;
std::condition_variable g_gate;
bool g_gateOpen = true;
int g_writesStarted = 0;
std::thread::id g_writerThread;

// Holds every write at its first step until the test opens the gate.
void GatedStep(const char* step) {
    if (std::string(step) != "open") return;
    std::unique_lock lock(g_gateMutex);
    ++g_writesStarted;
    g_writerThread = std::this_thread::get_id();
    // One condition variable serves both waits, the test's for a started write and the writer's
    // for the open gate, so a single notify_one could wake the wrong side.
    g_gate.notify_all();
    // wait_for releases the mutex while it waits, or Open() could never get in. An open gate lets
    // the write through at once, and the 20 s limit keeps a failed test from hanging.
    g_gate.wait_for(lock, std::chrono::seconds(20), [] { return g_gateOpen; });
}

struct Gate {
    Gate() {
        std::lock_guard lock(g_gateMutex);
        g_gateOpen = false;
        g_writesStarted = 0;
        sl::Prefs::SetFaultHook(&GatedStep);
    }
    // Opening first frees a writer that is still held when an assertion leaves the test early.
    ~Gate() {
        Open();
        sl::Prefs::SetFaultHook(nullptr);
    }
    void Open() {
        std::lock_guard lock(g_gateMutex);
        g_gateOpen = true;
        g_gate.notify_all();
    }
    bool WaitForWrites(int n) {
        std::unique_lock lock(g_gateMutex);
        return g_gate.wait_for(lock, std::chrono::seconds(20), [&] { return g_writesStarted >= n; });
    }
};

}  // namespace

TEST(Prefs, BackgroundWritesKeepTheOrderAndTheNewestWins) {
    TempDir dir;
    sl::Prefs p(dir.path());
    p.SetBackgroundWrites(true);
    std::vector<std::pair<int, bool>> answers;
    const auto request = [&](int level) {
        p.SetInt("Level", level);
        p.RequestSave([&answers, level](const sl::Prefs::WriteOutcome& o) { answers.emplace_back(level, o.written); });
    };
    {
        Gate gate;
        request(1);
        ASSERT_TRUE(gate.WaitForWrites(1));
        // The first write is held on the writer thread; the frame thread goes on.
        EXPECT_NE(g_writerThread, std::this_thread::get_id());
        request(2);
        request(3);
        p.DeliverWrites();
        EXPECT_TRUE(answers.empty()) << "answered before the write ended";
        gate.Open();
        p.WaitForWrites();
        // Write 1 is held at the gate while 2 and 3 are asked for. 3 takes the place of 2, which
        // has not started, so the writes that start are 1 and 3.
        EXPECT_EQ(g_writesStarted, 2) << "2 was overtaken by 3 before it started";
    }
    // Request 2 is answered as written although its own text never reached the disk, because the
    // newer state that replaced it did. Answers keep the order of the requests.
    ASSERT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}}));
    EXPECT_EQ(sl::Prefs(dir.path()).GetInt("Level"), 3);
    EXPECT_FALSE(p.dirty());
}

TEST(Prefs, QuittingWaitsForTheLastBackgroundWrite) {
    TempDir dir;
    {
        Gate gate;
        sl::Prefs p(dir.path());
        p.SetBackgroundWrites(true);
        p.SetInt("Level", 1);
        p.RequestSave();
        ASSERT_TRUE(gate.WaitForWrites(1));
        p.SetInt("Level", 9);
        p.RequestSave();
        // gate was declared before p, so p is destroyed first, and its destructor waits for the
        // pending writes. Without this call the writer would stay held until its 20 s limit.
        gate.Open();
    }
    EXPECT_EQ(sl::Prefs(dir.path()).GetInt("Level"), 9);
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.tmp")));
}

TEST(Prefs, ABackgroundWriteThatFailsIsAnsweredWithTheReason) {
    TempDir dir;
    sl::Prefs p(dir.path());
    p.SetBackgroundWrites(true);
    p.SetInt("Level", 1);
    sl::LogCapture log;
    // The hook throws on the writer thread, where an escaping exception would end the process, so
    // it has to be caught there and carried back in the outcome. hook is declared after p and so
    // is removed before p's destructor runs.
    ErrorHookGuard hook("write", ENOSPC);
    std::string error;
    p.RequestSave([&](const sl::Prefs::WriteOutcome& o) { error = o.written ? "written" : o.error; });
    p.WaitForWrites();
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, std::strerror(ENOSPC)));
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json")));
}
