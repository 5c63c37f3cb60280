/*
 * Plays the upgrade tutorial of level 5 and the shop tutorial of level 8 with taps, and checks
 * steps, pointers, locked buttons, coins and saved flags. Each tutorial starts when its level is
 * reached with its flag unset, and sets the flag at once, so it does not come back. Each grants
 * the current price of what it asks the player to buy: the upgrade tutorial at its start, the shop
 * tutorial when the shop opens. Step 0 means that no tutorial is running. Saved values must be
 * written after StartRun and before play begins, because the tutorials read them when they start.
 */
#include <gtest/gtest.h>

#include "meta/AbstractShopItem.h"
#include "meta/MetaTutorials.h"
#include "meta/ShopPanels.h"
#include "platform/ui/RectTransform.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"
#include "ui/ShopUI.h"
#include "ui/TutorialHints.h"
#include "ui/TutorialUI.h"

namespace {

const std::string kPointers = "MetaTutorials/Pointers/";

// The real services scene reaching a chosen level for the first time.
class MetaTutorials : public ScreensWorld {
protected:
    // Writes both flags each time, unset by default, so a tutorial may start unless a test marks
    // it as done. A failed ASSERT in here leaves this helper but not the calling test.
    void Reach(int level, bool upgradesDone = false, bool shopDone = false) {
        StartRun();
        SLS::Data().Game.Level.SetValue(level);
        SLS::Data().Game.FTUE_UpgradeButtonsCompleted.SetValue(upgradesDone);
        SLS::Data().Game.FTUE_ShopPurchaseCompleted.SetValue(shopDone);
        ASSERT_TRUE(RunUntilPlaying());
        Menu()->MetaUI()->Show();  // as the referee does at level start
    }
    MetaUITutorial& Upgrade() const { return *Find("MetaTutorials/UpgradeTutorial")->GetComponent<MetaUITutorial>(); }
    ShopTutorial& ShopSteps() const { return *Find("MetaTutorials/ShopTutorial")->GetComponent<ShopTutorial>(); }
    sl::Button* ShopButton() const { return Menu()->ShopUI()->ShopButton(); }
    // A touch on the level itself, away from every button: it starts the run.
    void FirstTouch() {
        const sl::Vec2 p(540, 1150);
        // The press and the release each get a frame, so the game sees them as two events.
        world_->pointer().Queue({sl::PointerAction::Down, p});
        Frames(1);
        world_->pointer().Queue({sl::PointerAction::Up, p});
        Frames(2);
    }
};

TEST_F(MetaTutorials, LevelFivePaysForBothUpgradesAndLeadsThroughThem) {
    Reach(5);
    EXPECT_EQ(Coins(), 100) << "50 + 50 at the start prices";
    EXPECT_TRUE(SLS::Data().Game.FTUE_UpgradeButtonsCompleted.Value()) << "set as soon as it starts";
    EXPECT_TRUE(Find(kPointers + "Upgrade/Power")->activeInHierarchy());
    EXPECT_EQ(Label("HUD/Meta/Panel/Power/Cost/Price"), "50") << "drawn with the granted coins";
    EXPECT_FALSE(Menu()->MetaUI()->MultiplierBoostButton()->interactable);
    EXPECT_FALSE(ShopButton()->interactable) << "the shop stays shut meanwhile";
    // A tap on the locked button, out of order. The stored cost stays 0, which is its value before
    // a first purchase, while the panel shows the start price of 50.
    Tap("HUD/Meta/Panel/Multiplier");
    EXPECT_EQ(SLS::Data().Shop.MultiplierBoostCost.Value(), 0);
    Tap("HUD/Meta/Panel/Power");
    // Power goes from 1 to 2, and this purchase is what moves the tutorial on to step 2.
    EXPECT_EQ(SLS::Data().Shop.PowerBoost.Value(), 2);
    EXPECT_EQ(Upgrade().Step(), 2);
    EXPECT_FALSE(Find(kPointers + "Upgrade/Power")->activeInHierarchy());
    EXPECT_TRUE(Find(kPointers + "Upgrade/Multiplier")->activeInHierarchy());
    EXPECT_FALSE(Menu()->MetaUI()->PowerBoostButton()->interactable);
    EXPECT_TRUE(Menu()->MetaUI()->MultiplierBoostButton()->interactable);
    Tap("HUD/Meta/Panel/Multiplier");
    EXPECT_FLOAT_EQ(SLS::Data().Shop.MultiplierBoost.Value(), 5.6f);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Upgrade().Step(), 0);
    // Reaching step 0 has to undo everything the tutorial locked: the pointers go, and both the
    // shop and the Power button can be pressed again.
    EXPECT_FALSE(Find(kPointers + "Upgrade")->activeSelf());
    EXPECT_TRUE(ShopButton()->interactable);
    EXPECT_TRUE(Menu()->MetaUI()->PowerBoostButton()->interactable);
    int steps = 0;
    // The comparison adds 1 for each line that names the upgrade tutorial and 0 for the others.
    for (const auto& line : TraceEvents("tutorial")) steps += line.find(R"("name":"upgrade")") != std::string::npos;
    EXPECT_EQ(steps, 3);
}

TEST_F(MetaTutorials, APlayerWhoBoughtBeforeGetsExactlyTheTwoCurrentPrices) {
    StartRun();
    SLS::Data().Game.Level.SetValue(5);
    // Stored costs replace the start prices: 700 + 300 = 1000 is granted on top of the 15 coins
    // already held, which are kept.
    SLS::Data().Shop.PowerBoostCost.SetValue(700);
    SLS::Data().Shop.MultiplierBoostCost.SetValue(300);
    SLS::Data().Game.Coins.SetValue(15);
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_EQ(Coins(), 15 + 1000);
}

TEST_F(MetaTutorials, StartingTheRunHalfWayEndsTheUpgradeTutorialAndFreesTheShop) {
    StartContentRun();
    SLS::Data().Game.Level.SetValue(5);
    // Waits for the cover as well as the step, because a touch made while the cover is up would
    // land on it.
    ASSERT_TRUE(RunUntil([this] {
        return Upgrade().Step() == 1 && Menu()->MetaUI()->IsShown() && !Find("Loading/Cover")->activeSelf();
    }));
    // The panel may be redrawn after the tutorial has set its locks. These extra frames give such
    // a redraw the chance to undo them, and the checks below show that it does not.
    Frames(2);
    EXPECT_EQ(Upgrade().Step(), 1) << "the panel drawn by the level's referee keeps the steps";
    EXPECT_FALSE(Menu()->MetaUI()->MultiplierBoostButton()->interactable);
    Tap("HUD/Meta/Panel/Power");
    ASSERT_EQ(Upgrade().Step(), 2);
    // Power is bought and the Multiplier is not, so the tutorial is cut off at step 2 with the
    // shop and the Power button still locked.
    FirstTouch();
    EXPECT_EQ(Upgrade().Step(), 0);
    EXPECT_FALSE(Find(kPointers + "Upgrade")->activeSelf());
    EXPECT_TRUE(ShopButton()->interactable) << "the shop is not locked for the rest of the game";
    // Drawing the panel again must not bring back the locks of a tutorial that has ended.
    Menu()->MetaUI()->Show();  // the next level
    EXPECT_TRUE(Menu()->MetaUI()->PowerBoostButton()->interactable);
    EXPECT_TRUE(Menu()->MetaUI()->MultiplierBoostButton()->interactable);
}

TEST_F(MetaTutorials, StartingTheRunInsteadOfOpeningTheShopTakesTheShadeAway) {
    StartContentRun();
    SLS::Data().Game.Level.SetValue(8);
    // With the upgrade flag set, the shop tutorial is the one left to run.
    SLS::Data().Game.FTUE_UpgradeButtonsCompleted.SetValue(true);
    ASSERT_TRUE(RunUntil([this] { return ShopSteps().Step() == 1 && !Find("Loading/Cover")->activeSelf(); }));
    Frames(2);
    FirstTouch();
    EXPECT_EQ(ShopSteps().Step(), 0);
    EXPECT_FALSE(Find("MetaTutorials/Blackout/Shade")->activeSelf());
    EXPECT_FALSE(Find(kPointers + "OpenShop")->activeSelf());
    // Switched on by hand so that the tap below can reach the button while the run is going on.
    ShopButton()->gameObject().SetActive(true);
    Tap("HUD/Level/Panel/Shop");
    // The grant belongs to step 1 and not to opening the shop, so once the step is 0 the same tap
    // brings no coins.
    EXPECT_EQ(Coins(), 0) << "a later visit to the shop pays nothing";
}

// On level 5 of the real content the upgrade pointer is the only one: the start hint's hand and
// its text wait until both upgrades are bought.
TEST_F(MetaTutorials, TheUpgradePointerShowsAloneAndTheStartHintFollowsIt) {
    StartContentRun();
    SLS::Data().Game.Level.SetValue(5);
    ASSERT_TRUE(RunUntil([this] { return Upgrade().Step() == 1 && !Find("Loading/Cover")->activeInHierarchy(); }));
    Frames(2);
    const auto* hints = Menu()->ShopUI()->tutorialHints.Get();
    ASSERT_NE(hints, nullptr);
    // Checked before the index is used: a negative number cast to size_t would become a huge
    // index.
    ASSERT_GE(hints->currentTutorialNumber, 0);
    const auto* hint = hints->tutorialItems[static_cast<size_t>(hints->currentTutorialNumber)].Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(Find(kPointers + "Upgrade/Power")->activeInHierarchy());
    // The hint and the start text are held back together, and both must return once the tutorial
    // reaches step 0.
    EXPECT_FALSE(hint->Playing()) << "no hand while the pointer shows";
    EXPECT_FALSE(Menu()->TutorialUI()->IsShown()) << "no start text either";
    Tap("HUD/Meta/Panel/Power");
    Tap("HUD/Meta/Panel/Multiplier");
    ASSERT_EQ(Upgrade().Step(), 0);
    EXPECT_TRUE(hint->Playing()) << "the start hint comes back";
    EXPECT_TRUE(Menu()->TutorialUI()->IsShown());
}

TEST_F(MetaTutorials, ReachingLevelFiveAgainShowsNothing) {
    // Same level as in the first test but with the flag already set, so neither the 100 coins nor
    // the pointer may appear.
    Reach(5, true);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(Find(kPointers + "Upgrade")->activeSelf());
    EXPECT_TRUE(ShopButton()->interactable);
}

TEST_F(MetaTutorials, OtherLevelsShowNeitherTutorial) {
    Reach(4);
    EXPECT_EQ(Coins(), 0);
    // The flags must stay unset here, or passing level 4 would use up tutorials that are meant for
    // later levels.
    EXPECT_FALSE(SLS::Data().Game.FTUE_UpgradeButtonsCompleted.Value());
    EXPECT_FALSE(SLS::Data().Game.FTUE_ShopPurchaseCompleted.Value());
}

TEST_F(MetaTutorials, LevelEightPaysTheHatShownOnTheBuyButtonAndTheGuidedPurchaseSucceeds) {
    StartRun();
    SLS::Data().Game.Level.SetValue(8);
    SLS::Data().Game.FTUE_UpgradeButtonsCompleted.SetValue(true);
    // Differs from the 1000 that the shop grants in the closing test below, so a fixed grant would
    // fail here. The coins go 0, 2500 on opening, then 0 after the purchase.
    SLS::Data().Shop.BuyItemCost.SetValue(2500);
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_TRUE(SLS::Data().Game.FTUE_ShopPurchaseCompleted.Value());
    EXPECT_TRUE(Find("MetaTutorials/Blackout/Shade")->activeSelf());
    EXPECT_TRUE(Find(kPointers + "OpenShop")->activeSelf());
    EXPECT_EQ(Coins(), 0) << "paid when the shop opens";
    Tap("HUD/Level/Panel/Shop");
    EXPECT_TRUE(Find("ShopCanvas/Shop/Panel")->activeSelf());
    EXPECT_TRUE(Find("ShopCanvas/Shop/Panel/HatsContent")->activeSelf());
    EXPECT_EQ(Label("ShopCanvas/Shop/Panel/HatsContent/BuyRandom/Cost"), "2500");
    EXPECT_EQ(Coins(), 2500);
    EXPECT_FALSE(Find(kPointers + "OpenShop")->activeSelf());
    EXPECT_TRUE(Find(kPointers + "Buy")->activeSelf());
    Tap("ShopCanvas/Shop/Panel/HatsContent/BuyRandom");
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(Find("MetaTutorials/Blackout/Shade")->activeSelf());
    EXPECT_FALSE(Find(kPointers + "Buy")->activeSelf());
    // The bought hat is put on some time after the payment. The pick is random, so any index from
    // 1 up is accepted.
    Seconds(1.5);
    EXPECT_GE(SLS::Data().Shop.CurrentHat.Value(), 1);
    Tap("ShopCanvas/Shop/Panel/Close");
    Tap("HUD/Level/Panel/Shop");  // a later visit pays nothing
    EXPECT_EQ(Coins(), 0);
}

// Leaving the shop without buying, or finding nothing left to buy, ends the tutorial: the shade
// and the pointer go and stay gone after a restart. The pointer presses the RANDOM HAT button.
TEST_F(MetaTutorials, TheShopTutorialEndsWhenTheShopClosesOrNothingIsLeftToBuy) {
    struct Case {
        const char* name;
        bool everyHatOwned;
        int coinsAfterOpening;
    };
    // The last value is the grant on opening: the price of one hat, or nothing when there is no
    // hat left to buy.
    for (const Case& c : {Case{"closed without buying", false, 1000}, Case{"every hat owned", true, 0}}) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh world inside one test. The calls stay paired, since the
        // framework makes the first SetUp and the last TearDown.
        TearDown();
        SetUp();
        StartRun();
        SLS::Data().Game.Level.SetValue(8);
        SLS::Data().Game.FTUE_UpgradeButtonsCompleted.SetValue(true);
        if (c.everyHatOwned) {
            for (const auto& item : Find("ShopCanvas/Shop/Controller")->GetComponent<HatShopPanel>()->shopItems) {
                // Index 0 gets no entry, as unlocking the others is enough to leave nothing to
                // buy.
                if (item->Index() != 0) SLS::Data().Shop.UnlockedHats.push_back(item->Index());
            }
        }
        ASSERT_TRUE(RunUntilPlaying());
        ASSERT_EQ(ShopSteps().Step(), 1);
        Tap("HUD/Level/Panel/Shop");
        EXPECT_EQ(Coins(), c.coinsAfterOpening);
        if (!c.everyHatOwned) {
            ASSERT_TRUE(Find(kPointers + "Buy")->activeInHierarchy());
            auto* hand = Find(kPointers + "Buy/Hand")->GetComponent<sl::RectTransform>();
            auto* buy = Find("ShopCanvas/Shop/Panel/HatsContent/BuyRandom")->GetComponent<sl::RectTransform>();
            EXPECT_TRUE(buy->ContainsScreenPoint(hand->ScreenCenter())) << "the hand presses the buy button";
            Tap("ShopCanvas/Shop/Panel/Close");
        }
        // With every hat owned, opening the shop has already ended the tutorial, so that case gets
        // here without closing it.
        EXPECT_EQ(ShopSteps().Step(), 0);
        EXPECT_FALSE(Find("MetaTutorials/Blackout/Shade")->activeSelf());
        EXPECT_FALSE(Find(kPointers + "Buy")->activeSelf());
        // The level is still 8 after the restart, so it is the saved flag that keeps the tutorial
        // from starting again.
        Game()->RestartLevel();
        ASSERT_TRUE(RunUntilPlaying());
        EXPECT_FALSE(Find("MetaTutorials/Blackout/Shade")->activeSelf());
        EXPECT_FALSE(Find(kPointers + "Buy")->activeSelf());
    }
}

}  // namespace
