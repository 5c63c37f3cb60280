/*
 * Breaks the data folder of a running game in several ways and checks that a failed save is
 * traced, logged and shown in a notice, then retried until the folder works again. A table pairs
 * each breakage with its mending and the error text it should produce; some entries damage real
 * files, the others throw from a hook that Prefs calls with a step name. The hook and the globals
 * behind it are shared by the whole process, so they have to be cleared once a case or test is
 * over.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "save/SaveDocument.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/SaveFailedNotice.h"

namespace fs = std::filesystem;

namespace {

const char* g_failStep = nullptr;
int g_failCode = 0;

void FailStep(const char* step) {
    // Throws at the chosen step alone; a null g_failStep lets every step pass. The generic
    // category gives the exception the same text as std::strerror(code), which is what the table
    // expects.
    if (g_failStep && std::string(step) == g_failStep) throw std::system_error(g_failCode, std::generic_category());
}

// What makes the data folder unwritable during play, and how it is mended again.
struct Unwritable {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    std::function<void(const fs::path&)> mend;
    std::string reason;  // part of the traced reason
};

void Injected(const char* step, int code) {
    g_failStep = step;
    g_failCode = code;
    sl::Prefs::SetFaultHook(&FailStep);
}

void Uninjected(const fs::path&) {
    sl::Prefs::SetFaultHook(nullptr);
    g_failStep = nullptr;
}

std::vector<Unwritable> Cases() {
    return {
        {"a folder in place of prefs.json",
         [](const fs::path& d) {
             // The file has to go first, since create_directories cannot make a folder beneath a
             // plain file. The inner folder keeps prefs.json from being empty, so a plain remove
             // cannot clear it away.
             fs::remove(d / "prefs.json");
             fs::create_directories(d / "prefs.json" / "x");
         },
         [](const fs::path& d) { fs::remove_all(d / "prefs.json"); }, std::strerror(EISDIR)},
        {"a folder in place of the temporary file",
         [](const fs::path& d) { fs::create_directories(d / "prefs.json.tmp"); },
         [](const fs::path& d) { fs::remove_all(d / "prefs.json.tmp"); }, std::strerror(EISDIR)},
        {"a file in place of the data folder",
         [](const fs::path& d) {
             fs::remove_all(d);
             // The temporary stream closes at the end of this statement. From then on a path such
             // as prefs.json beneath it fails with ENOTDIR.
             std::ofstream(d) << "not a folder";
         },
         [](const fs::path& d) {
             fs::remove(d);
             fs::create_directories(d);
         },
         std::strerror(ENOTDIR)},
        // Root may write into a folder without write permission, so these two are injected.
        {"a read-only data folder", [](const fs::path&) { Injected("open", EROFS); }, Uninjected, std::strerror(EROFS)},
        {"a full disk", [](const fs::path&) { Injected("write", ENOSPC); }, Uninjected, std::strerror(ENOSPC)},
    };
}

}  // namespace

class SaveFailedNoticeRun : public ScreensWorld {
protected:
    // A failed ASSERT leaves a test before it mends anything, so the hook is cleared here too, and
    // before the base class destroys the world.
    void TearDown() override {
        sl::Prefs::SetFaultHook(nullptr);
        g_failStep = nullptr;
        ScreensWorld::TearDown();
    }
    int Count(const std::string& event) const { return static_cast<int>(TraceEvents(event).size()); }
};

TEST_F(SaveFailedNoticeRun, EveryUnwritableFolderShowsTheNoticeTracesTheFailureAndRetries) {
    for (const Unwritable& c : Cases()) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        StartRun();
        ASSERT_TRUE(RunUntilPlaying());
        // Past the quiet period of the level loader's save, so the change is written at once.
        ASSERT_TRUE(RunUntil([] { return SaveLoadSystem::Instance()->delay() == 0; }));
        EXPECT_FALSE(Visible("SaveNotice/Panel"));
        const int saves = Count("save");
        sl::LogCapture log;
        c.breakIt(dataDir_);
        // The change sets off the save by itself: nothing here calls Save, and one frame later
        // exactly one attempt must have failed.
        SLS::Data().Game.Coins.SetValue(Coins() + 25);
        Frames(1);
        const auto failed = TraceEvents("save_failed");
        ASSERT_EQ(failed.size(), 1u);
        const auto event = nlohmann::json::parse(failed[0]);
        EXPECT_EQ(event["coins"], Coins());
        EXPECT_NE(event["reason"].get<std::string>().find(c.reason), std::string::npos) << failed[0];
        EXPECT_EQ(Count("save"), saves) << "a save event for a write that failed";
        EXPECT_TRUE(Visible("SaveNotice/Panel"));
        EXPECT_EQ(Label("SaveNotice/Panel/Message"), "Progress cannot be saved");
        EXPECT_EQ(Label("SaveNotice/Panel/Reason"), c.reason);
        EXPECT_TRUE(log.Contains(sl::LogLevel::Error, c.reason));

        // Retried while it keeps failing; the notice does not flash at every retry.
        Seconds(2.5);
        // The first failure counts too, so at least two retries must fall within these 150 frames.
        EXPECT_GE(Count("save_failed"), 3);
        EXPECT_EQ(Count("save"), saves);
        EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u) << "the same failure logged again at a retry";
        Seconds(2.5);
        EXPECT_FALSE(Visible("SaveNotice/Panel")) << "the notice is short";

        // Mended: the next retry writes what was held back, without a further change.
        c.mend(dataDir_);
        const int coins = Coins();
        Seconds(1.2);
        EXPECT_EQ(Count("save"), saves + 1);
        EXPECT_EQ(nlohmann::json::parse(TraceEvents("save").back())["coins"], coins);
        EXPECT_FALSE(Visible("SaveNotice/Panel"));
        // The running world goes first, so the coins below are read back from the disk through a
        // fresh Prefs.
        world_.reset();
        sl::Prefs after(dataDir_.string());
        SaveLoadData stored;
        ASSERT_TRUE(SaveDocument::Read(after.GetString(SaveLoadSystem::DataKey), stored).clean());
        EXPECT_EQ(stored.Game.Coins.Value(), coins);
    }
}

TEST_F(SaveFailedNoticeRun, ASaveThatGoesThroughTakesTheNoticeDownAtOnce) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    ASSERT_TRUE(RunUntil([] { return SaveLoadSystem::Instance()->delay() == 0; }));
    Injected("sync", EIO);
    SLS::Data().Game.Coins.SetValue(Coins() + 1);
    Frames(1);
    ASSERT_TRUE(Visible("SaveNotice/Panel"));
    sl::Prefs::SetFaultHook(nullptr);
    SLS::Save();
    Frames(1);
    // Stricter than Visible, which turns false as soon as a fade takes the alpha down to 0.99;
    // here the panel must really be off.
    EXPECT_FALSE(Find("SaveNotice/Panel")->activeSelf());
    EXPECT_FALSE(SaveLoadSystem::Instance()->saveFailing());
    // A later failure is news again.
    Injected("sync", EIO);
    SLS::Save();
    Frames(1);
    // The error is the same as before, but the successful save in between makes it count as new.
    EXPECT_TRUE(Visible("SaveNotice/Panel"));
}
