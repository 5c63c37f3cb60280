/*
 * Checks when changes to the saved state reach the disk. The tests mostly build a SaveWorld,
 * change cells through SLS::Data(), step the world by frames of 1/60 s and then compare two views:
 * the number of "save" events in the trace and the file as a newly opened Prefs reads it. A change
 * made while no quiet period runs is written at once and starts one; a change made during it waits
 * for its end. Frame counts therefore sit just before or just after the expected moment, such as
 * 58 and 62 frames for a period of 1 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "save/SaveDocument.h"

using savetest::SaveWorld;
using savetest::StoredOnDisk;
using savetest::TempDir;

namespace {

// The state a fresh start would load from the data folder.
std::unique_ptr<SaveLoadData> OnDisk(const std::string& dir) {
    // StoredOnDisk opens its own Prefs on the folder, so the result reflects the file and not what
    // the running world holds in memory. A text that does not read cleanly fails the calling test
    // but still returns the state.
    auto d = std::make_unique<SaveLoadData>();
    EXPECT_TRUE(SaveDocument::Read(StoredOnDisk(dir), *d).clean());
    return d;
}

}  // namespace

TEST(SaveLoadSystem, ChangesWithinTheQuietPeriodAreWrittenOnceAtItsEndTogether) {
    TempDir dir;
    SaveWorld w(dir.path(), 1.0f);
    w.Frames(1);
    SLS::Data().Game.Coins.SetValue(5);  // no quiet period runs: written at once
    EXPECT_EQ(w.Saves(), 1);
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 5);

    // The first write started a period of 60 frames. Both changes come 30 frames into it and have
    // to share one write.
    w.Frames(30);
    SLS::Data().Game.Coins.SetValue(7);
    SLS::Data().Game.Level.SetValue(2);
    EXPECT_TRUE(w.service->needSave());
    w.Frames(28);  // 58 frames after the first write: still quiet
    EXPECT_EQ(w.Saves(), 1);
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 5);

    // 62 frames after the first write, so the period is over. A count of 2 and not 3 shows that
    // coins and level went out together.
    w.Frames(4);
    EXPECT_EQ(w.Saves(), 2);
    const auto after = OnDisk(dir.path());
    EXPECT_EQ(after->Game.Coins.Value(), 7);
    EXPECT_EQ(after->Game.Level.Value(), 2);
    EXPECT_FALSE(w.service->needSave());

    // With nothing pending, five more seconds bring no write and the countdown rests at 0 instead
    // of starting again.
    w.Frames(300);
    EXPECT_EQ(w.Saves(), 2);
    EXPECT_EQ(w.service->delay(), 0.0f);
}

TEST(SaveLoadSystem, WritingTheSameValueAgainNeitherSavesNorNotifies) {
    SaveWorld w("", 1.0f);
    w.Frames(1);
    int coinEvents = 0, boostEvents = 0, soundEvents = 0;
    int tag = 0;
    SLS::Data().Game.Coins.OnValueChanged.Subscribe(&tag, [&](int) { ++coinEvents; });
    SLS::Data().Shop.MultiplierBoost.OnValueChanged.Subscribe(&tag, [&](float) { ++boostEvents; });
    SLS::Data().Settings.SoundEnabled.OnValueChanged.Subscribe(&tag, [&](bool) { ++soundEvents; });

    // The first call writes at once and starts the period. If the second, equal one counted as a
    // change, it would be held back and needSave() would be true.
    SLS::Data().Game.Coins.SetValue(5);
    SLS::Data().Game.Coins.SetValue(5);
    EXPECT_FALSE(w.service->needSave());
    // Two seconds end any quiet period, so a wrongly accepted change below would be written at
    // once and show in the count.
    w.Frames(120);
    SLS::Data().Game.Coins.SetValue(5);
    SLS::Data().Settings.SoundEnabled.SetValue(true);  // already the default
    w.Frames(120);
    EXPECT_EQ(coinEvents, 1);
    EXPECT_EQ(soundEvents, 0);
    EXPECT_EQ(w.Saves(), 1);

    // Floats compare exactly: the next float up is a change.
    SLS::Data().Shop.MultiplierBoost.SetValue(0.1f);
    w.Frames(120);
    SLS::Data().Shop.MultiplierBoost.SetValue(0.1f);
    w.Frames(120);
    EXPECT_EQ(w.Saves(), 2);
    // No frame runs before the check: the period has long ended, so this smallest possible step up
    // from 0.1f is written inside SetValue itself.
    SLS::Data().Shop.MultiplierBoost.SetValue(std::nextafter(0.1f, 1.0f));
    EXPECT_EQ(w.Saves(), 3);
    EXPECT_EQ(boostEvents, 2);
}

TEST(SaveLoadSystem, ListenersHearTheNewValueAfterTheSaveWasAskedFor) {
    SaveWorld w("", 1.0f);
    w.Frames(1);
    // -1 is a value the listener cannot set here, so a listener that is not called fails the
    // checks below.
    int savesSeen = -1, valueSeen = -1, argument = -1;
    int tag = 0;
    SLS::Data().Game.Coins.OnValueChanged.Subscribe(&tag, [&](int v) {
        argument = v;
        valueSeen = SLS::Data().Game.Coins.Value();
        savesSeen = w.Saves();
    });
    // No quiet period runs, so SetValue stores 40, writes it and only then calls the listener,
    // which already counts one save. Notifying first would leave savesSeen at 0.
    SLS::Data().Game.Coins.SetValue(40);
    EXPECT_EQ(argument, 40);
    EXPECT_EQ(valueSeen, 40);
    EXPECT_EQ(savesSeen, 1);
}

TEST(SaveLoadSystem, TheQuietPeriodCountsGameTime) {
    SaveWorld w("", 1.0f);
    w.Frames(1);
    // The first value is written and starts the period; the second is the pending change whose
    // write the test times.
    SLS::Data().Game.Coins.SetValue(1);
    SLS::Data().Game.Coins.SetValue(2);
    // At scale 0 game time stands still, so 600 frames, ten real seconds, do not shorten the
    // period.
    w.world.time().SetTimeScale(0.0f);
    w.Frames(600);
    EXPECT_EQ(w.Saves(), 1);
    // At half speed a frame adds 1/120 s: 117 frames give 0.975 s, and the 5 after them bring it
    // to about 1.017 s, past the end.
    w.world.time().SetTimeScale(0.5f);
    w.Frames(117);  // 0.975 s of game time
    EXPECT_EQ(w.Saves(), 1);
    w.Frames(5);
    EXPECT_EQ(w.Saves(), 2);
}

TEST(SaveLoadSystem, ImmediateSaveWritesAtOnceAndRestartsTheQuietPeriod) {
    TempDir dir;
    SaveWorld w(dir.path(), 1.0f);
    w.Frames(1);
    SLS::Data().Game.Coins.SetValue(10);  // write 1, quiet until ~frame 61
    w.Frames(30);
    SLS::Data().Game.Coins.SetValue(20);  // held back
    // The list is changed with push_back and not through SetValue; the explicit save below carries
    // it to disk along with the held back coins.
    SLS::Data().Shop.UnlockedHats.push_back(3);
    SLS::Save();  // write 2, quiet until ~frame 91
    EXPECT_EQ(w.Saves(), 2);
    EXPECT_FALSE(w.service->needSave());
    EXPECT_EQ(OnDisk(dir.path())->Shop.UnlockedHats, (std::vector<int>{0, 3}));
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 20);

    // 70 frames after write 1 but only 40 after write 2. A countdown left over from write 1 would
    // have ended here.
    w.Frames(40);  // past the end of the first period: nothing pending
    EXPECT_EQ(w.Saves(), 2);
    SLS::Data().Game.Coins.SetValue(30);  // still inside the restarted period
    EXPECT_EQ(w.Saves(), 2);
    // 62 frames after write 2, so the restarted period has ended and the 30 goes out.
    w.Frames(22);
    EXPECT_EQ(w.Saves(), 3);
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 30);

    // Write 3 was only a few frames ago and nothing is pending, yet ForceSave writes regardless of
    // both.
    w.service->ForceSave();
    EXPECT_EQ(w.Saves(), 4);
}

TEST(SaveLoadSystem, AHeldBackChangeIsWrittenWhenTheServiceGoesAway) {
    TempDir dir;
    {
        // Five seconds are 300 frames, so the 10 frames run here cannot end the period. Only the
        // end of this scope, which destroys the world, can bring the 99 to disk.
        SaveWorld w(dir.path(), 5.0f);
        w.Frames(1);
        SLS::Data().Game.Coins.SetValue(1);
        SLS::Data().Game.Coins.SetValue(99);
        w.Frames(10);
        EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 1);
    }
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 99);

    // Deactivated: the countdown stops with the object, so the pending change goes out now and
    // later changes are not held back forever.
    SaveWorld w(dir.path(), 5.0f);
    w.Frames(1);
    SLS::Data().Game.Coins.SetValue(100);
    SLS::Data().Game.Coins.SetValue(101);
    w.service->gameObject().SetActive(false);
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 101);
    EXPECT_EQ(w.service->delay(), 0.0f);
    // The delay was reset to 0 on deactivation, so the first change after coming back is written
    // at once.
    w.service->gameObject().SetActive(true);
    SLS::Data().Game.Coins.SetValue(102);
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 102);
}

TEST(SaveLoadSystem, ANonFiniteFloatIsRefusedSoTheTextStaysReadable) {
    SaveWorld w("", 1.0f);
    w.Frames(1);
    sl::LogCapture log;
    // JSON has no form for NaN or infinity. Each is turned down with one warning, the cell keeps
    // its default 0.0 and no save is asked for; with no quiet period running, an accepted value
    // would have been written at once.
    SLS::Data().Game.FilledSkinProgress.SetValue(std::numeric_limits<float>::quiet_NaN());
    SLS::Data().Game.FilledSkinProgress.SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(SLS::Data().Game.FilledSkinProgress.Value(), 0.0f);
    EXPECT_EQ(w.Saves(), 0);
    EXPECT_EQ(log.Count(sl::LogLevel::Warning), 2u);
}

TEST(SaveLoadSystem, WithoutTheServiceTheShortcutReportsIt) {
    // No world is built here, so there is no service to reach. Data() throws, while Save() logs a
    // warning and returns.
    sl::LogCapture log;
    EXPECT_THROW(SLS::Data(), std::logic_error);
    SLS::Save();
    EXPECT_TRUE(log.Contains(sl::LogLevel::Warning, "SaveLoadSystem SceneSingletons is null"));
}

TEST(SaveLoadSystem, TheQuietPeriodIsSetInTheSceneFile) {
    sl::World world;
    // Has to be on before the first save, since the count below is taken from the lines kept in
    // memory.
    world.trace().KeepInMemory(true);
    world.scenes().SetBuildList({{"boot", std::string(STOMPLINE_FIXTURES_DIR) + "/save/boot_half_second.json", {}}});
    ASSERT_NE(world.scenes().LoadScene(0), nullptr);
    world.RunFrames(1);
    SLS::Data().Game.Coins.SetValue(1);
    SLS::Data().Game.Coins.SetValue(2);
    const auto saves = [&] {
        int n = 0;
        // The closing quote after save keeps "save_failed" events out of the count.
        for (const std::string& line : world.trace().lines()) n += line.find("\"event\":\"save\"") != std::string::npos;
        return n;
    };
    // The test does not set saveDelay, so a second write between 28 and 32 frames after the first
    // can only follow from the value in the scene file.
    world.RunFrames(28);
    EXPECT_EQ(saves(), 1);
    world.RunFrames(4);
    EXPECT_EQ(saves(), 2);
}

TEST(SaveLoadSystem, WithBackgroundWritesASaveIsReportedOnceWrittenAndQuittingWaitsForIt) {
    TempDir dir;
    {
        SaveWorld w(dir.path(), 1.0f);
        w.world.prefs().SetBackgroundWrites(true);
        w.Frames(1);
        SLS::Data().Game.Coins.SetValue(5);
        // The write runs in the background and its event appears only once it is done, so counting
        // or reading the file without waiting would be a race.
        w.world.prefs().WaitForWrites();
        EXPECT_EQ(w.Saves(), 1);
        EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 5);
        // Held back by the quiet period when the program quits: written, and waited for.
        SLS::Data().Game.Coins.SetValue(9);
        SLS::Data().Game.Level.SetValue(3);
        EXPECT_TRUE(w.service->needSave());
    }
    const auto after = OnDisk(dir.path());
    EXPECT_EQ(after->Game.Coins.Value(), 9);
    EXPECT_EQ(after->Game.Level.Value(), 3);
}

TEST(SaveLoadSystem, AFailedWriteIsTracedAsSuchAndRetriedUntilItGoesThrough) {
    TempDir dir;
    SaveWorld w(dir.path(), 1.0f);
    w.Frames(1);
    // A directory with the name of the temporary file makes opening it for writing fail, which is
    // where the "Is a directory" reason comes from.
    std::filesystem::create_directories(dir.path() + "/prefs.json.tmp");  // the temporary file cannot be made
    std::vector<std::string> failures;
    int recovered = 0;
    int tag = 0;
    w.service->OnSaveFailed.Subscribe(&tag, [&](std::string reason) { failures.push_back(reason); });
    w.service->OnSaveRecovered.Subscribe(&tag, [&] { ++recovered; });
    sl::LogCapture log;
    SLS::Data().Game.Coins.SetValue(5);
    EXPECT_EQ(w.Saves(), 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Is a directory"), std::string::npos) << failures[0];
    EXPECT_TRUE(w.service->saveFailing());
    // Tries fall at about 0, 60 and 120 frames, so 125 frames give three failures in all.
    w.Frames(125);  // two more tries, one a quiet period
    EXPECT_EQ(failures.size(), 3u);
    std::filesystem::remove(dir.path() + "/prefs.json.tmp");
    // Takes the total to 187 frames, past the fourth try at about 180, the first to find the name
    // free.
    w.Frames(62);
    EXPECT_EQ(w.Saves(), 1);
    EXPECT_EQ(recovered, 1);
    EXPECT_FALSE(w.service->saveFailing());
    EXPECT_EQ(OnDisk(dir.path())->Game.Coins.Value(), 5);
    // Nothing more to write: the retries stop.
    w.Frames(300);
    EXPECT_EQ(w.Saves(), 1);
    EXPECT_EQ(failures.size(), 3u);
    int failedEvents = 0;
    for (const std::string& line : w.world.trace().lines()) {
        if (line.find("\"event\":\"save_failed\"") != std::string::npos) {
            ++failedEvents;
            // A failed try is traced with the state it meant to write, so the coins have to be in
            // the line along with the reason.
            EXPECT_NE(line.find("\"coins\":5"), std::string::npos) << line;
            EXPECT_NE(line.find("\"reason\":"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(failedEvents, 3);
}
