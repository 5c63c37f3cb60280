/*
 * Drives the two upgrades, power and multiplier, through their HUD buttons and compares the labels
 * with the saved shop data and with MetaStatsController. Begin starts a run and shows the panel;
 * tests then change coins or saved values directly and call Redraw, which shows the panel again so
 * that its labels match. An upgrade the coins cannot pay for reads FREE and is granted by an
 * advert, so those tests must let time run before they look for the result. A saved price of 0
 * stands for the start price of 50.
 */
#include <gtest/gtest.h>

#include "meta/MetaStatsController.h"
#include "platform/fx/ParticleSystem.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"

namespace {

// The upgrade panel of the real services scene, driven through its buttons.
class Upgrades : public ScreensWorld {
protected:
    void Begin(const std::string& ads = "always") {
        StartRun(ads);
        ASSERT_TRUE(RunUntilPlaying());
        Menu()->MetaUI()->Show();  // as the referee does at level start
    }
    std::string Power() const { return Label("HUD/Meta/Panel/Power/Value"); }
    std::string PowerPrice() const { return Label("HUD/Meta/Panel/Power/Cost/Price"); }
    std::string Multiplier() const { return Label("HUD/Meta/Panel/Multiplier/Value"); }
    std::string MultiplierPrice() const { return Label("HUD/Meta/Panel/Multiplier/Cost/Price"); }
    bool PowerAdvertIcon() const { return Find("HUD/Meta/Panel/Power/Cost/AdIcon")->activeSelf(); }
    void SetCoins(int c) { SLS::Data().Game.Coins.SetValue(c); }
    void Redraw() { Menu()->MetaUI()->Show(); }
    ShopData& Shop() const { return SLS::Data().Shop; }
    MetaStatsController& Stats() const { return *MetaStatsController::Instance(); }
};

TEST_F(Upgrades, NewPlayerSeesStartValuesAndAdvertPricesAndTheyAreSaved) {
    Begin();
    EXPECT_EQ(Power(), "LVL1");
    EXPECT_EQ(Multiplier(), "X5.0");
    EXPECT_EQ(PowerPrice(), "FREE");
    EXPECT_EQ(MultiplierPrice(), "FREE");
    EXPECT_TRUE(PowerAdvertIcon());
    EXPECT_FALSE(Find("HUD/Meta/Panel/Power/Cost/CoinIcon")->activeSelf());
    EXPECT_TRUE(Find("HUD/Meta/Panel/Multiplier/Cost/AdIcon")->activeSelf());
    EXPECT_TRUE(Menu()->MetaUI()->PowerBoostButton()->interactable);
    EXPECT_TRUE(Menu()->MetaUI()->MultiplierBoostButton()->interactable);
    // The first drawing stores the start values but leaves the prices at 0; a price is saved once
    // an upgrade has been made.
    EXPECT_EQ(Shop().PowerBoost.Value(), 1);
    EXPECT_FLOAT_EQ(Shop().MultiplierBoost.Value(), 5.0f);
    EXPECT_EQ(Shop().PowerBoostCost.Value(), 0) << "the start price is not written back";
    EXPECT_EQ(Shop().MultiplierBoostCost.Value(), 0);
}

TEST_F(Upgrades, FiftyCoinsBuyPowerAndThePricesMoveInTheSameRedraw) {
    Begin();
    // Exactly the start price, so the purchase must succeed at the limit and leave 0 coins.
    SetCoins(50);
    Redraw();
    EXPECT_EQ(PowerPrice(), "50");
    EXPECT_EQ(MultiplierPrice(), "50");
    EXPECT_FALSE(PowerAdvertIcon());
    Tap("HUD/Meta/Panel/Power");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Power(), "LVL2");
    EXPECT_EQ(PowerPrice(), "FREE") << "100 is no longer affordable";
    EXPECT_EQ(Shop().PowerBoostCost.Value(), 100);
    EXPECT_EQ(MultiplierPrice(), "FREE");
    EXPECT_EQ(Stats().PowerBoostValue(), 2);
    SetCoins(1000);
    Redraw();
    EXPECT_EQ(PowerPrice(), "100");
    Tap("HUD/Meta/Panel/Power");
    // No Redraw between the two taps: the first costs 100 and must move the price to 200 by itself
    // for the second. 1000 - 100 - 200 leaves 700, and the next price is 300.
    Tap("HUD/Meta/Panel/Power");
    EXPECT_EQ(Coins(), 1000 - 100 - 200);
    EXPECT_EQ(PowerPrice(), "300");
    EXPECT_EQ(Power(), "LVL4");
    const auto upgrades = TraceEvents("upgrade");
    ASSERT_EQ(upgrades.size(), 3u);
    // The event names the level reached and the price just paid, not the next price.
    EXPECT_NE(upgrades.back().find(R"("kind":"power","level":4,"cost":200)"), std::string::npos) << upgrades.back();
}

TEST_F(Upgrades, AnAdvertUpgradeCostsNoCoinsButRaisesThePriceLikeAPaidOne) {
    Begin();
    // Below the start price of 50, so the tap asks for an advert instead of taking coins.
    SetCoins(20);
    Redraw();
    Tap("HUD/Meta/Panel/Multiplier");
    EXPECT_EQ(Multiplier(), "X5.0") << "nothing before the advert has paid";
    Seconds(2.5);
    // One step adds 0.6, from 5.0 to 5.6, and the price moves from the start 50 to 100 just as
    // after a paid upgrade.
    EXPECT_EQ(Multiplier(), "X5.6");
    EXPECT_FLOAT_EQ(Shop().MultiplierBoost.Value(), 5.6f);
    EXPECT_EQ(Shop().MultiplierBoostCost.Value(), 100);
    EXPECT_EQ(Coins(), 20);
    EXPECT_FLOAT_EQ(Stats().MultiplierBoostValue(), 5.6f);
    Tap("HUD/Meta/Panel/Power");
    Seconds(2.5);
    EXPECT_EQ(Shop().PowerBoost.Value(), 2);
    const auto requests = TraceEvents("ad_request");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find(R"("reward":"GetMultiplierBoost")"), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find(R"("reward":"GetPowerBoost")"), std::string::npos) << requests[1];
}

TEST_F(Upgrades, NoAdvertReadyPlaysTheEffectAndChangesNothing) {
    Begin("never");
    Tap("HUD/Meta/Panel/Power");
    EXPECT_TRUE(Menu()->MetaUI()->noAdsForPowerBoostVfx->isPlaying());
    // Outlasts an advert, so a late upgrade would show up in the checks below.
    Seconds(2.5);
    EXPECT_EQ(Power(), "LVL1");
    EXPECT_EQ(Shop().PowerBoostCost.Value(), 0);
}

TEST_F(Upgrades, TheLastStepOfEachUpgradeShowsMaxAndLocksTheButton) {
    Begin();
    // Each value is set one step below its end: 98 + 1 = 99 for power and 25.4 + 0.6 = 26.0 for
    // the multiplier.
    Shop().PowerBoost.SetValue(98);
    Shop().PowerBoostCost.SetValue(9950);
    Shop().MultiplierBoost.SetValue(25.4f);
    // Covers both prices, so the two taps pay with coins and take effect without waiting for an
    // advert.
    SetCoins(30000);
    Redraw();
    EXPECT_EQ(Power(), "LVL98");
    EXPECT_EQ(Multiplier(), "X25.4");
    Tap("HUD/Meta/Panel/Power");
    Tap("HUD/Meta/Panel/Multiplier");
    EXPECT_EQ(Power(), "MAX");
    EXPECT_EQ(Multiplier(), "MAX");
    EXPECT_FLOAT_EQ(Shop().MultiplierBoost.Value(), 26.0f);
    // 9950 + 100 would be 10050, which is cut to 9999.
    EXPECT_EQ(Shop().PowerBoostCost.Value(), 9999) << "prices stop at the highest price";
    EXPECT_FALSE(Menu()->MetaUI()->PowerBoostButton()->interactable);
    EXPECT_FALSE(Menu()->MetaUI()->MultiplierBoostButton()->interactable);
    EXPECT_FLOAT_EQ(Menu()->MetaUI()->powerBoostTxt->color().a, 0.15f);
    EXPECT_EQ(PowerPrice(), "9999") << "the price label stays";
    const int coins = Coins();
    Tap("HUD/Meta/Panel/Power");
    // The tap on the locked button must neither take coins nor raise the level past 99.
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Shop().PowerBoost.Value(), 99);
}

TEST_F(Upgrades, ThirtyFiveMultiplierUpgradesReachTheMaximumExactly) {
    Begin();
    // Enough for 40 upgrades even at the highest price, so none of the 35 taps turns into an
    // advert.
    SetCoins(9999 * 40);
    Redraw();
    // 35 steps of 0.6 add 21 to the start value of 5, which makes 26. Repeated float additions can
    // drift, so the label check proves that the last step still counts as the maximum.
    for (int i = 0; i < 35; ++i) Tap("HUD/Meta/Panel/Multiplier");
    EXPECT_EQ(Multiplier(), "MAX");
    EXPECT_FLOAT_EQ(Shop().MultiplierBoost.Value(), 26.0f);
}

TEST_F(Upgrades, ValuesReadBeforeThePanelIsDrawnAreTheSavedOnesOrTheStartValues) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    MetaStatsController& stats = Stats();
    // Clears both the controller's own fields and the saved values. 0 counts as not set, so the
    // getters must answer with the start values 1 and 5.0.
    stats.powerBoostValue = 0;
    stats.multiplierBoostValue = 0;
    Shop().PowerBoost.SetValue(0);
    Shop().MultiplierBoost.SetValue(0);
    EXPECT_EQ(stats.PowerBoostValue(), 1);
    EXPECT_FLOAT_EQ(stats.MultiplierBoostValue(), 5.0f);
    // Only the save changes here, so the start values returned above must not stick in the
    // getters.
    Shop().PowerBoost.SetValue(7);
    Shop().MultiplierBoost.SetValue(9.2f);
    EXPECT_EQ(stats.PowerBoostValue(), 7);
    EXPECT_FLOAT_EQ(stats.MultiplierBoostValue(), 9.2f);
}

TEST_F(Upgrades, ClosingTheShopRedrawsSoCoinsSpentThereSwitchAnUpgradeToFree) {
    Begin();
    SetCoins(60);
    Redraw();
    EXPECT_EQ(PowerPrice(), "50");
    Tap("HUD/Level/Panel/Shop");
    SetCoins(10);  // spent in the shop
    Tap("ShopCanvas/Shop/Panel/Close");
    // No Redraw is called: closing the shop has to refresh the panel itself, and 10 coins no
    // longer cover the price of 50.
    EXPECT_EQ(PowerPrice(), "FREE");
    EXPECT_TRUE(PowerAdvertIcon());
}

}  // namespace
