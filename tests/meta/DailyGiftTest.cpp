/*
 * Starts the services scene at set local times and checks when the daily gift is offered, what it
 * pays and which next time it stores. StartAt sets the clock, the stored stamp and the level, then
 * runs frames so the scene can compare clock and stamp. A stamp still ahead is kept, while a due
 * one moves to ten o'clock on the day after the current one. The two amounts checked both fit 1000
 * coins plus 100 per level.
 */
#include <gtest/gtest.h>

#include "meta/DailyBonusController.h"
#include "platform/device/Prefs.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"
#include "ui/TutorialUI.h"

namespace {

using Ondrel::DailyBonus::DailyBonusController;
const std::string kWindow = "DailyGift/Bonus/Window";

// A start of the real services scene at a chosen local time, with a chosen stored stamp.
class DailyGift : public ScreensWorld {
protected:
    // An empty stamp writes nothing, so whatever the preferences already hold stays in force. The
    // 30 frames leave the window time to reach its full scale before a test looks at it.
    void StartAt(sl::DateTime now, const std::string& stamp, int level = 1) {
        StartRun();
        world_->clock().SetNow(now);
        if (!stamp.empty()) world_->prefs().SetString("DailyBonusTime", stamp);
        SLS::Data().Game.Level.SetValue(level);
        Frames(30);
    }
    // Being active is not enough: the scale must also have passed 0.99, so a window that is still
    // growing does not count.
    bool Offered() const { return Find(kWindow)->activeSelf() && Find(kWindow)->transform().localScale().x > 0.99f; }
    std::string Stored() const { return world_->prefs().GetString("DailyBonusTime"); }
};

TEST_F(DailyGift, TheFirstStartOffersNothingAndSetsTomorrowAtTen) {
    StartAt(sl::DateTime::FromParts(2026, 3, 9, 18, 30), "");
    EXPECT_FALSE(Find(kWindow)->activeSelf());
    EXPECT_EQ(Stored(), "2026-03-10T10:00:00");
}

TEST_F(DailyGift, DueAtTenNotAtOneMinuteBefore) {
    StartAt(sl::DateTime::FromParts(2026, 3, 10, 9, 59), "2026-03-10T10:00:00");
    EXPECT_FALSE(Find(kWindow)->activeSelf());
    EXPECT_EQ(Stored(), "2026-03-10T10:00:00");
    StartAt(sl::DateTime::FromParts(2026, 3, 10, 10, 1), "2026-03-10T10:00:00");
    EXPECT_TRUE(Offered());
    EXPECT_EQ(Stored(), "2026-03-11T10:00:00") << "moved before the window shows";
    EXPECT_EQ(Label(kWindow + "/Amount"), "+1100");
}

TEST_F(DailyGift, TheGiftFollowsTheLevelAndIsPaidOnce) {
    StartAt(sl::DateTime::FromParts(2026, 3, 10, 12, 0), "2026-03-10T10:00:00", 7);
    ASSERT_TRUE(Offered());
    EXPECT_EQ(Label(kWindow + "/Amount"), "+1700");
    Tap(kWindow + "/Get");
    EXPECT_EQ(Coins(), 1700);
    EXPECT_FALSE(Find(kWindow + "/Get")->GetComponent<sl::Button>()->interactable);
    Seconds(0.3);
    EXPECT_LT(Find(kWindow)->transform().localScale().x, 0.01f);
    // A second press after the window has shrunk: coins must stay at 1700 and the trace at one
    // event.
    Find(kWindow + "/Get")->GetComponent<sl::Button>()->Click();
    EXPECT_EQ(Coins(), 1700);
    ASSERT_EQ(TraceEvents("daily_gift").size(), 1u);
    EXPECT_NE(TraceEvents("daily_gift")[0].find(R"("coins":1700)"), std::string::npos);
}

TEST_F(DailyGift, DaysAwayGiveOneGiftAndTheNextIsTheFollowingDay) {
    StartAt(sl::DateTime::FromParts(2026, 3, 20, 8, 0), "2026-03-10T10:00:00");
    EXPECT_TRUE(Offered());
    // The next time counts from the current day, not from the old stamp, so ten days away give the
    // 21st and not the 11th.
    EXPECT_EQ(Stored(), "2026-03-21T10:00:00");
    StartAt(sl::DateTime::FromParts(2026, 3, 20, 23, 0), "");
    EXPECT_FALSE(Find(kWindow)->activeSelf()) << "once a day";
}

TEST_F(DailyGift, AClockSetBackWaitsForTheStoredTime) {
    StartAt(sl::DateTime::FromParts(2026, 3, 5, 12, 0), "2026-03-10T10:00:00");
    EXPECT_FALSE(Find(kWindow)->activeSelf());
    EXPECT_EQ(Stored(), "2026-03-10T10:00:00");
}

TEST_F(DailyGift, AnUnreadableStampCountsAsAFirstStart) {
    sl::LogCapture log;
    StartAt(sl::DateTime::FromParts(2026, 3, 10, 12, 0), "yesterday-ish");
    EXPECT_FALSE(Find(kWindow)->activeSelf());
    EXPECT_EQ(Stored(), "2026-03-11T10:00:00");
}

}  // namespace
