/*
 * Starts the services scene at a chosen clock time with a chosen stored stamp, then reads the
 * window, the coins and the stamp that is left behind. A gift is due once the clock has reached
 * the stored time, and the stamp then moves to 10:00 on the day after the current date. With no
 * readable stamp, a start sets that time and offers nothing. The clock, stamp and level have to be
 * in place before the frames run, because the decision is taken during them.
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
    // An empty stamp writes nothing, so the start goes by whatever the prefs hold at that moment.
    // The 30 frames give the window time to open to full size.
    void StartAt(sl::DateTime now, const std::string& stamp, int level = 1) {
        StartRun();
        world_->clock().SetNow(now);
        if (!stamp.empty()) world_->prefs().SetString("DailyBonusTime", stamp);
        SLS::Data().Game.Level.SetValue(level);
        Frames(30);
    }
    // Being active is not enough, because the window opens and closes by scaling. A scale near 1
    // means that it is fully open.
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
    // The stamp is the same as before and the clock is two minutes later, so the time of day alone
    // decides.
    StartAt(sl::DateTime::FromParts(2026, 3, 10, 10, 1), "2026-03-10T10:00:00");
    EXPECT_TRUE(Offered());
    EXPECT_EQ(Stored(), "2026-03-11T10:00:00") << "moved before the window shows";
    // The amounts in these tests fit 1000 plus 100 per level: level 1 gives 1100 and level 7 gives
    // 1700.
    EXPECT_EQ(Label(kWindow + "/Amount"), "+1100");
}

TEST_F(DailyGift, TheGiftFollowsTheLevelAndIsPaidOnce) {
    StartAt(sl::DateTime::FromParts(2026, 3, 10, 12, 0), "2026-03-10T10:00:00", 7);
    ASSERT_TRUE(Offered());
    EXPECT_EQ(Label(kWindow + "/Amount"), "+1700");
    ASSERT_TRUE(RunUntil([this] { return !Find("Loading/Cover")->activeInHierarchy(); }))
        << "GET lies under the cover until then";
    Tap(kWindow + "/Get");
    EXPECT_EQ(Coins(), 1700);
    // The button is shut in the same step as the payment, while the window is still shrinking, so
    // a quick second press finds it disabled.
    EXPECT_FALSE(Find(kWindow + "/Get")->GetComponent<sl::Button>()->interactable);
    Seconds(0.3);
    EXPECT_LT(Find(kWindow)->transform().localScale().x, 0.01f);
    // Click() goes straight to the button without a touch, so this tests the button's own guard
    // and not merely that the window has gone.
    Find(kWindow + "/Get")->GetComponent<sl::Button>()->Click();
    EXPECT_EQ(Coins(), 1700);
    ASSERT_EQ(TraceEvents("daily_gift").size(), 1u);
    EXPECT_NE(TraceEvents("daily_gift")[0].find(R"("coins":1700)"), std::string::npos);
}

// On the real content: the loading cover lies over the window, so GET cannot be pressed while the
// level loads; once it is gone, a touch beside the window does not start the run; GET pays and
// the upgrade panel, drawn while the player had nothing, asks for coins again, not for an advert.
TEST_F(DailyGift, TheWindowWaitsForTheLoadingCoverHoldsTheRunAndTheGiftBuysAnUpgrade) {
    StartContentRun();
    world_->clock().SetNow(sl::DateTime::FromParts(2026, 3, 10, 12, 0));
    world_->prefs().SetString("DailyBonusTime", "2026-03-10T10:00:00");
    ASSERT_TRUE(RunUntil([this] { return Offered(); }, 60));
    ASSERT_TRUE(Find("Loading/Cover")->activeSelf());
    Tap(kWindow + "/Get");
    EXPECT_EQ(Coins(), 0) << "the cover took the touch";
    ASSERT_TRUE(RunUntil([this] { return !Find("Loading/Cover")->activeInHierarchy(); }));
    ASSERT_TRUE(Menu()->MetaUI()->IsShown());
    // Down and Up are queued in separate frames so that the game sees a press and then a release.
    // It takes a bare screen point, which Tap with its element path cannot express.
    const auto press = [this](sl::Vec2 p) {
        world_->pointer().Queue({sl::PointerAction::Down, p});
        Frames(1);
        world_->pointer().Queue({sl::PointerAction::Up, p});
        Frames(2);
    };
    press({540, 1500});  // above the window, over the track
    EXPECT_TRUE(Offered());
    for (const auto& s : TraceEvents("player_state")) EXPECT_EQ(s.find("Running"), std::string::npos) << s;
    Tap(kWindow + "/Get");
    ASSERT_GT(Coins(), 1000);
    Seconds(0.3);
    // Read after the payout, so the check below depends on the price of 50 and not on the exact
    // size of the gift.
    const int before = Coins();
    Tap("HUD/Meta/Panel/Power");
    EXPECT_EQ(Coins(), before - 50) << "paid in coins";
    EXPECT_TRUE(TraceEvents("ad_request").empty());
    press({540, 1500});
    // The trace covers the run so far and held no Running line before this press, so one found now
    // comes from this touch.
    bool running = false;
    for (const auto& s : TraceEvents("player_state")) running = running || s.find("Running") != std::string::npos;
    EXPECT_TRUE(running) << "with the gift taken the touch starts the run";
}

TEST_F(DailyGift, DaysAwayGiveOneGiftAndTheNextIsTheFollowingDay) {
    // The clock shows 8:00, yet the gift is due because the stored time passed ten days ago. The
    // next one counts from today, the 20th, and not from the old stamp, so the missed days do not
    // pile up.
    StartAt(sl::DateTime::FromParts(2026, 3, 20, 8, 0), "2026-03-10T10:00:00");
    EXPECT_TRUE(Offered());
    EXPECT_EQ(Stored(), "2026-03-21T10:00:00");
    StartAt(sl::DateTime::FromParts(2026, 3, 20, 23, 0), "");
    EXPECT_FALSE(Find(kWindow)->activeSelf()) << "once a day";
}

TEST_F(DailyGift, AClockSetBackWaitsForTheStoredTime) {
    // The clock is five days behind the stamp. The stamp must stay as it is, or setting the clock
    // back would bring the next gift closer.
    StartAt(sl::DateTime::FromParts(2026, 3, 5, 12, 0), "2026-03-10T10:00:00");
    EXPECT_FALSE(Find(kWindow)->activeSelf());
    EXPECT_EQ(Stored(), "2026-03-10T10:00:00");
}

TEST_F(DailyGift, AnUnreadableStampCountsAsAFirstStart) {
    sl::LogCapture log;
    StartAt(sl::DateTime::FromParts(2026, 3, 10, 12, 0), "yesterday-ish");
    EXPECT_FALSE(Find(kWindow)->activeSelf());
    // The outcome matches a start with no stamp: tomorrow at 10:00 is stored and no gift is given,
    // although it is past ten.
    EXPECT_EQ(Stored(), "2026-03-11T10:00:00");
}

}  // namespace
