// The coin reminder's record beside the save: a faulty file is kept aside and replaced.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/Log.h"
#include "services/NotificationsController.h"
#include "tests/flow/GameLoopFixture.h"

namespace {

// The tests share one pattern: prepare files in dataDir_, call Start(), then look at the log, the
// files and the scheduled list. The folder outlives each world, so a second Start() acts as the
// next launch of the app over what the first one left.
class NotificationRecord : public GameLoopFixture {
protected:
    // One app start: the SDK stand-in and the notifications controller at 15:00 on 3 March.
    void Start() {
        // The old world is destroyed before the new one is built. Assigning alone would build the
        // new one first and have two of them over the same folder for a moment.
        world_.reset();
        sl::WorldOptions o;
        o.dataDir = dataDir_.string();
        world_ = std::make_unique<sl::World>(o);
        world_->trace().KeepInMemory(true);
        world_->scenes().SetBuildList(
            {{"boot", "", [](sl::Scene& s) {
                  s.CreateGameObject("Brisvale").AddComponent<sl::BrisvaleManager>();
                  auto& n = s.CreateGameObject("Notes").AddComponent<Ondrel::Notifications::NotificationsController>();
                  // Set while the scene is being built, before the first frame starts the
                  // component and the delay is used.
                  n.notificationDelayInHours = 24;
              }}});
        // The clock is set before the scene loads, so the reminder is counted from this moment: 24
        // hours on is 4 March, and the tests expect it at 10:00 that day, not at 15:00.
        world_->clock().SetNow(sl::DateTime::FromParts(2026, 3, 3, 15, 0, 0));
        ASSERT_NE(world_->scenes().LoadScene(0), nullptr);
        Frames(2);
    }
    std::filesystem::path Record() const { return dataDir_ / "notifications.json"; }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next call. Earlier content is replaced.
    void WriteRecord(const std::string& text) const { std::ofstream(Record()) << text; }
    // A missing file reads as an empty string, so comparing with the expected text fails without a
    // separate check that the file exists.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(NotificationRecord, AFaultyRecordIsKeptAsideAndTheReminderStillScheduled) {
    const std::string good =
        R"({"channels":["channel_id"],"scheduled":[{"id":7,"channel":"channel_id","title":"t","text":"x","fireTime":"2026-03-03T10:00:00"}]})";
    // Each text is wrong in one way: an id that is a string, a channel that is a number, channels
    // that are not a list, a time that is no date, a scheduled entry that is not a list, and text
    // that is not JSON.
    const std::vector<std::string> faulty = {
        R"({"channels":["channel_id"],"scheduled":[{"id":"7","channel":"channel_id","title":"t","text":"x","fireTime":"2026-03-03T10:00:00"}]})",
        R"({"channels":["channel_id"],"scheduled":[{"id":7,"channel":3,"title":"t","text":"x","fireTime":"2026-03-03T10:00:00"}]})",
        R"({"channels":"channel_id","scheduled":[]})",
        R"({"channels":[],"scheduled":[{"id":1,"fireTime":"tomorrow"}]})",
        R"({"channels":[],"scheduled":{"id":1}})",
        "not json at all",
    };
    for (const std::string& text : faulty) {
        SCOPED_TRACE(text);
        // The copy from the pass before has to go first, or this one would be kept under a
        // numbered name and the comparison below would read the old text.
        std::filesystem::remove(dataDir_ / "notifications.json.corrupt");
        WriteRecord(text);
        // The capture is created before Start(), because the record is read while the app starts.
        sl::LogCapture log;
        Start();
        EXPECT_TRUE(log.Contains("notifications.json: cannot be read"));
        EXPECT_EQ(Read(dataDir_ / "notifications.json.corrupt"), text) << "the faulty file is kept as it was";
        auto scheduled = sl::BrisvaleManager::Instance()->ScheduledNotifications();
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0].fireTime.Format(), "2026-03-04T10:00:00");
        // The fresh record serves the next start without a word.
        sl::LogCapture next;
        Start();
        EXPECT_FALSE(next.Contains("cannot be read"));
        EXPECT_EQ(sl::BrisvaleManager::Instance()->ScheduledNotifications().size(), 1u);
    }
    // A sound record is read, not replaced: its reminder is cancelled and the new one takes the next id.
    std::filesystem::remove(dataDir_ / "notifications.json.corrupt");
    WriteRecord(good);
    sl::LogCapture log;
    Start();
    EXPECT_FALSE(log.Contains("cannot be read"));
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "notifications.json.corrupt"));
    auto scheduled = sl::BrisvaleManager::Instance()->ScheduledNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    // The record held id 7, so an id of 1 shows that the old reminder had left the list when the
    // new id was chosen.
    EXPECT_EQ(scheduled[0].id, 1) << "cancelled before the new one is created";
}

TEST_F(NotificationRecord, TheRecordIsReadOnceAndRewrittenWholeOnChange) {
    Start();
    ASSERT_EQ(sl::BrisvaleManager::Instance()->ScheduledNotifications().size(), 1u);
    // The file is damaged while the world is running. Reading it again would lose the reminder and
    // log a warning, so both are checked after this.
    WriteRecord("scribbled over by something else");
    sl::LogCapture log;
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    EXPECT_EQ(sdk->ScheduledNotifications().size(), 1u) << "kept in memory, not read again";
    // Adding one notification writes the whole list from memory. The file must then hold the new
    // one for 5 March and the earlier one for 4 March, with the scribble gone.
    sdk->CreateNotification("a", "b", sl::DateTime::FromParts(2026, 3, 5, 10), "channel_id");
    EXPECT_FALSE(log.Contains("cannot be read"));
    const std::string text = Read(Record());
    EXPECT_NE(text.find("\"channel_id\""), std::string::npos);
    EXPECT_NE(text.find("2026-03-05T10:00:00"), std::string::npos);
    EXPECT_NE(text.find("2026-03-04T10:00:00"), std::string::npos);
}

TEST_F(NotificationRecord, AFaultyOpenedNotificationIsIgnoredWithAWarning) {
    // The id is a string where a number is expected. The file is removed even though it could not
    // be used, so the next start does not meet it again, and the coin reminder is scheduled as
    // usual.
    std::ofstream(dataDir_ / "opened_notification.json") << R"({"id":"seven","title":"t"})";
    sl::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("opened_notification.json: cannot be read"));
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "opened_notification.json"));
    EXPECT_EQ(sl::BrisvaleManager::Instance()->ScheduledNotifications().size(), 1u);
}

// What lies at the record's name or beside it is not followed, waited on or lost.
TEST_F(NotificationRecord, AFolderOrAFifoAtTheRecordIsKeptAsideWithoutBlocking) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "fifo" : "folder");
        // The first pass leaves a regular file at the record's name and a folder with content at
        // the copy's name. Plain remove() would throw on a folder that is not empty.
        std::filesystem::remove_all(Record());
        std::filesystem::remove_all(dataDir_ / "notifications.json.corrupt");
        if (fifo) {
            // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody
            // does here, so code that simply opened the record would hang the test.
            ASSERT_EQ(::mkfifo(Record().c_str(), 0644), 0);
        } else {
            std::filesystem::create_directories(Record() / "inside");
        }
        sl::LogCapture log;
        Start();
        EXPECT_TRUE(log.Contains("kept as notifications.json.corrupt")) << "the line tells where it went";
        EXPECT_TRUE(std::filesystem::exists(dataDir_ / "notifications.json.corrupt"));
        // The folder is moved aside with its content, which the inner folder proves. A FIFO has
        // nothing inside to look for.
        if (!fifo) {
            EXPECT_TRUE(std::filesystem::exists(dataDir_ / "notifications.json.corrupt" / "inside"));
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(Record())) << "a fresh record took its place";
        EXPECT_EQ(sl::BrisvaleManager::Instance()->ScheduledNotifications().size(), 1u);
    }
}

TEST_F(NotificationRecord, EachDamagedRecordKeepsACopyOfItsOwn) {
    WriteRecord("first damage");
    Start();
    // The first start already put a sound record in place, and this damages that one. The name
    // notifications.json.corrupt is now taken, so the second copy gets .2 and the first stays
    // untouched.
    WriteRecord("second damage");
    sl::LogCapture log;
    Start();
    EXPECT_EQ(Read(dataDir_ / "notifications.json.corrupt"), "first damage");
    EXPECT_EQ(Read(dataDir_ / "notifications.json.corrupt.2"), "second damage");
    EXPECT_TRUE(log.Contains("kept as notifications.json.corrupt.2"));
}

TEST_F(NotificationRecord, ASymlinkLeftAtTheTemporaryNameIsReplacedNotFollowed) {
    // The target lies next to the data folder and carries its name, so a folder called d gives
    // d-outside.txt and runs with different folders do not share it.
    const std::filesystem::path outside = dataDir_.parent_path() / (dataDir_.filename().string() + "-outside.txt");
    std::ofstream(outside) << "not the game's";
    std::filesystem::create_directories(dataDir_);
    // Writing through this link would overwrite the outside file, which is why its text is
    // compared after the start.
    std::filesystem::create_symlink(outside, dataDir_ / "notifications.json.tmp");
    Start();
    EXPECT_EQ(Read(outside), "not the game's");
    EXPECT_NE(Read(Record()).find("\"scheduled\""), std::string::npos);
    // This file is outside the data folder, so the test removes it itself. The checks above are
    // EXPECTs, so this is reached even when they fail.
    std::filesystem::remove(outside);
}

}  // namespace
