/*
 * Drives the shop through taps on the scene tree and checks the outcome in the saved shop data, in
 * the labels and active flags of the screen, and in the trace events. Open brings a run to the
 * shop in a fixed order: start, wait until it plays, show the meta UI, tap the shop button. Tests
 * that need a prepared save repeat those steps themselves, so that they can write the data before
 * the shop is shown. Adverts and hat draws take time, so the tests look at the state right after
 * the tap, let time run with Seconds, and look again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "flow/LevelManager.h"
#include "meta/ShopItems.h"
#include "meta/ShopPanels.h"
#include "platform/camera/Camera.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/object/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/InputSystem.h"
#include "player/PlayerController.h"
#include "presentation/CameraController.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"
#include "ui/ShopUI.h"

namespace {

// Ends in a slash so that child names can be appended directly.
const std::string kPanel = "ShopCanvas/Shop/Panel/";
// Tile("HatsContent", "Hat5") gives "ShopCanvas/Shop/Panel/HatsContent/Grid/Hat5"; callers append
// "/Button", "/Outline", "/Icon" or "/Price" to reach a part of the tile.
std::string Tile(const std::string& content, const std::string& tile) { return kPanel + content + "/Grid/" + tile; }

// The shop of the real services scene, opened from the HUD and driven by taps.
class Shop : public ScreensWorld {
protected:
    // The ads mode must be chosen here because it is handed to StartRun: with "always" the adverts
    // in these tests pay, with "never" none is ready. The function returns void since ASSERT_TRUE
    // needs that, and a failed assertion ends Open, not the test that called it.
    void Open(const std::string& ads = "always") {
        StartRun(ads);
        ASSERT_TRUE(RunUntilPlaying());
        Menu()->MetaUI()->Show();
        Tap("HUD/Level/Panel/Shop");
    }
    ShopData& Data() const { return SLS::Data().Shop; }
    // Writes the balance straight into the saved data, without earning or spending. Tests call it
    // after Open and before the tap that pays, so the purchase has to read the balance at the
    // moment of the tap.
    void SetCoins(int c) { SLS::Data().Game.Coins.SetValue(c); }
    // Reaches the panel component itself, for what taps cannot show: the list of locked hats, the
    // refusal effect, and a direct call of BuyRandomItem.
    HatShopPanel& Hats() const { return *Find("ShopCanvas/Shop/Controller")->GetComponent<HatShopPanel>(); }
    // Looks the tile up by its base class, so one helper serves skins and gloves alike. Tests ask
    // the result for SkinShopItem or GlovesShopItem when they need the effect of that kind.
    AbstractShopItem& Item(const std::string& content, const std::string& tile) const {
        return *Find(Tile(content, tile))->GetComponent<AbstractShopItem>();
    }
    // Uses activeInHierarchy, so an outline inside a hidden tab counts as not outlined. Show the
    // tab first, or a check for false passes without proving anything.
    bool Outlined(const std::string& content, const std::string& tile) const {
        return Find(Tile(content, tile) + "/Outline")->activeInHierarchy();
    }
    void TapTile(const std::string& content, const std::string& tile) { Tap(Tile(content, tile) + "/Button"); }
    static bool Has(const std::vector<int>& list, int v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    }
};

// Value 0 means that no hat or no gloves are worn, so the hat tiles start at 1 and none of them is
// outlined. Skins have no such empty state: Skin0 is itself a tile, owned and worn from the start.
TEST_F(Shop, NewStateWearsTheFirstSkinNoHatNoGlovesAndOpensOnTheHatsAtAThousand) {
    Open();
    EXPECT_TRUE(Find(kPanel + "HatsContent")->activeSelf());
    EXPECT_FALSE(Find(kPanel + "SkinsContent")->activeSelf());
    EXPECT_TRUE(Find(kPanel + "HatsContent/BuyRandom")->activeSelf());
    EXPECT_EQ(Label(kPanel + "HatsContent/BuyRandom/Cost"), "1000");
    EXPECT_EQ(Data().BuyItemCost.Value(), 1000) << "written the first time the hat panel shows";
    EXPECT_EQ(Label(kPanel + "GetGold/Amount"), "<sprite=0> 1000");
    EXPECT_EQ(Data().GetGoldAmount.Value(), 1000);
    EXPECT_EQ(Data().CurrentHat.Value(), 0);
    EXPECT_EQ(Data().CurrentGloves.Value(), 0);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(Outlined("HatsContent", "Hat" + std::to_string(i)));
    // The skin outlines can be checked only from here on, since they need their tab to be shown.
    Tap(kPanel + "SkinsTab");
    EXPECT_TRUE(Find(kPanel + "SkinsContent")->activeSelf());
    EXPECT_FALSE(Find(kPanel + "HatsContent")->activeSelf());
    EXPECT_TRUE(Outlined("SkinsContent", "Skin0"));
    EXPECT_TRUE(Item("SkinsContent", "Skin0").Unlocked());
    EXPECT_FALSE(Item("SkinsContent", "Skin1").Unlocked());
    EXPECT_EQ(Find(Tile("SkinsContent", "Skin1") + "/Icon")->GetComponent<sl::Image>()->sprite, "meta/lock");
}

TEST_F(Shop, ALockedSkinIsBoughtAndWornAtOnceButNotWithoutTheCoins) {
    Open();
    Tap(kPanel + "SkinsTab");
    // One coin short of the price of 300, to pin the exact limit.
    SetCoins(299);
    TapTile("SkinsContent", "Skin1");
    EXPECT_EQ(Data().CurrentPlayerSkin.Value(), 0) << "not enough coins: the worn skin stays";
    EXPECT_EQ(Coins(), 299);
    EXPECT_TRUE(Item("SkinsContent", "Skin1").GetComponent<SkinShopItem>()->notEnoughtMoneyVfx->isPlaying());
    SetCoins(1000);
    TapTile("SkinsContent", "Skin1");
    // 1000 - 300 = 700. The skin is put on by the same tap that buys it, so no second tap comes
    // before the next check.
    EXPECT_EQ(Coins(), 700);
    EXPECT_EQ(Data().CurrentPlayerSkin.Value(), 1);
    EXPECT_TRUE(Has(Data().UnlockedPlayerSkins, 1));
    EXPECT_TRUE(Outlined("SkinsContent", "Skin1"));
    EXPECT_FALSE(Outlined("SkinsContent", "Skin0"));
    EXPECT_EQ(Find(Tile("SkinsContent", "Skin1") + "/Icon")->GetComponent<sl::Image>()->sprite, "meta/skin_1");
    EXPECT_FALSE(Find(Tile("SkinsContent", "Skin1") + "/Price")->activeSelf()) << "an owned skin shows no price";
    EXPECT_TRUE(Find(Tile("SkinsContent", "Skin2") + "/Price")->activeSelf());
    TapTile("SkinsContent", "Skin1");  // the worn skin stays worn and costs nothing again
    EXPECT_EQ(Data().CurrentPlayerSkin.Value(), 1);
    EXPECT_EQ(Coins(), 700);
    TapTile("SkinsContent", "Skin0");
    EXPECT_EQ(Data().CurrentPlayerSkin.Value(), 0);
    // Four taps on skins were made: one refused, one that bought, one on the worn skin and one
    // back to Skin0. Just the buying tap may leave a purchase event.
    EXPECT_EQ(TraceEvents("purchase").size(), 1u);
    // The fields are matched as one piece of text, so their order in the event matters as well as
    // their values.
    EXPECT_NE(TraceEvents("purchase")[0].find(R"("item":"Crimson","kind":"skin","price":300)"), std::string::npos);
    EXPECT_FALSE(TraceEvents("equip").empty());
}

TEST_F(Shop, GlovesComeByAdvertAndTappingTheWornPairTakesItOff) {
    Open();
    Tap(kPanel + "GlovesTab");
    TapTile("GlovesContent", "Gloves2");
    EXPECT_EQ(Data().CurrentGloves.Value(), 0) << "granted only when the advert pays";
    // Longer than the advert, which the countdown test finds gone 2.2 seconds after its screen was
    // seen.
    Seconds(2.5);
    EXPECT_EQ(Data().CurrentGloves.Value(), 2);
    EXPECT_TRUE(Has(Data().UnlockedGloves, 2));
    EXPECT_EQ(Coins(), 0);
    TapTile("GlovesContent", "Gloves2");
    // Gloves can be taken off, which brings back 0; a tap on the worn skin, in contrast, leaves it
    // on.
    EXPECT_EQ(Data().CurrentGloves.Value(), 0);
    EXPECT_FALSE(Outlined("GlovesContent", "Gloves2"));
    TapTile("GlovesContent", "Gloves2");  // owned now: worn again without an advert
    // Read right after the tap, when an advert would still be playing, so the pair must have come
    // from the owned list.
    EXPECT_EQ(Data().CurrentGloves.Value(), 2);
}

// What the shop tells the advert service and analytics, by name: each action once, in order.
TEST_F(Shop, EveryShopActionSendsItsDesignEventAndNamesItsAdvertReward) {
    Open();
    Tap(kPanel + "SkinsTab");
    // Enough for both coin purchases: 1500 - 300 for the skin leaves 1200, and 1000 for the hat
    // leaves 200. The gloves and the gold are paid for by adverts.
    SetCoins(1500);
    TapTile("SkinsContent", "Skin1");
    Tap(kPanel + "HatsTab");
    Tap(kPanel + "HatsContent/BuyRandom");
    // Lets the hat draw finish before the tab changes, so that the actions do not overlap and the
    // order of events stays clear.
    Seconds(1.5);
    Tap(kPanel + "GlovesTab");
    TapTile("GlovesContent", "Gloves2");
    Seconds(2.5);
    Tap(kPanel + "GetGold");
    Seconds(2.5);
    std::vector<std::string> design;
    for (const std::string& line : TraceEvents("analytics")) {
        const auto e = nlohmann::json::parse(line);
        // Analytics lines of another kind are skipped, so they cannot upset the comparison of the
        // whole list.
        if (e["kind"] == "design") design.push_back(e["name"]);
    }
    // Comparing whole vectors catches a missing, doubled or misplaced event. The skin and gloves
    // events carry the item's name, while the hat event does not.
    EXPECT_EQ(design, (std::vector<std::string>{"Shop : OpenShop", "Shop : PlayerSkinPurchased: Crimson",
                                                "Shop : HatSkinPurchased", "Shop : GlovesSkinPurchased: Leather",
                                                "Shop : GetGoldRvButton"}));
    std::vector<std::string> rewards;
    for (const std::string& line : TraceEvents("ad_request")) rewards.push_back(nlohmann::json::parse(line)["reward"]);
    // The skin and the hat cost coins, so they must not appear among the advert requests.
    EXPECT_EQ(rewards, (std::vector<std::string>{"BuyGlovesItemAtShop", "GetGoldAtShop"}));
}

// While the stand-in advert plays, its screen names its kind and counts the seconds down; it
// takes no touch and goes when the advert ends.
TEST_F(Shop, APlayingAdvertShowsItsOwnScreenWithACountdown) {
    Open();
    const std::string screen = "SdkDialogs/Advert/Panel";
    EXPECT_FALSE(Find(screen)->activeSelf());
    Tap(kPanel + "GetGold");
    // The advert needs a frame to bring up its screen before the first check.
    Frames(1);
    ASSERT_TRUE(Find(screen)->activeInHierarchy());
    EXPECT_EQ(Label(screen + "/Kind"), "REWARDED ADVERT");
    EXPECT_EQ(Label(screen + "/Countdown"), "2");
    Seconds(1.0);
    EXPECT_EQ(Label(screen + "/Countdown"), "1");
    // Together with the second above this makes 2.2 seconds, past the end of the advert.
    Seconds(1.2);
    EXPECT_FALSE(Find(screen)->activeSelf());
    EXPECT_EQ(Coins(), 1000) << "the advert paid";
}

// On a real level the open shop films the runner whole in the band between its top bar and its
// sheet, and closing it brings the start view back.
TEST_F(Shop, TheOpenShopShowsTheWholeRunnerBetweenItsBars) {
    StartContentRun();
    // Set before the wait below, which ends only when scene 2 is the loaded level.
    SLS::Data().Game.Level.SetValue(2);
    // The scene number alone is not enough, since the cover may still hide the level when the
    // scene is already loaded.
    ASSERT_TRUE(RunUntil([this] { return LevelScene() == 2 && !Find("Loading/Cover")->activeInHierarchy(); }));
    Menu()->MetaUI()->Show();
    Tap("HUD/Level/Panel/Shop");
    Seconds(1.0);  // the blend has settled
    const CameraController* cameras = CameraController::InstanceOrNull();
    ASSERT_NE(cameras, nullptr);
    ASSERT_NE(cameras->CurrentCamera(), nullptr);
    EXPECT_EQ(cameras->CurrentCamera()->name(), "ShopCamera");
    sl::GameObject* eye = nullptr;
    // The search covers the loaded scenes one after another and stops at the first that holds the
    // camera, so the test does not depend on which scene owns it.
    for (int i = 0; i < world_->scenes().sceneCount() && !eye; ++i)
        eye = world_->scenes().GetSceneAt(i)->Find("Main Camera");
    ASSERT_NE(eye, nullptr);
    const sl::Camera& camera = *eye->GetComponent<sl::Camera>();
    // The free band runs from the upper edge of the sheet to the lower edge of the top bar. Screen
    // y grows upwards here, hence yMax for the bottom of the band and y for its top.
    const float bandBottom = Find(kPanel + "Sheet")->GetComponent<sl::RectTransform>()->ScreenRect().yMax();
    const float bandTop = Find(kPanel + "TopBar")->GetComponent<sl::RectTransform>()->ScreenRect().y;
    // The limits start the wrong way round so that the first projected point replaces both.
    float low = 1e9f, high = -1e9f;
    int parts = 0;
    const LevelManager* level = LevelManager::InstanceOrNull();
    ASSERT_NE(level, nullptr);
    // Walks the runner's transforms with an explicit stack. Children are pushed before the mesh
    // test, so parts below a node without a mesh are still visited.
    std::vector<sl::Transform*> todo{&level->playerController->transform()};
    while (!todo.empty()) {
        sl::Transform* t = todo.back();
        todo.pop_back();
        for (sl::Transform* c : t->children()) todo.push_back(c);
        const auto* mesh = t->gameObject().GetComponent<sl::MeshRenderer>();
        if (!mesh || !t->gameObject().activeInHierarchy()) continue;
        ++parts;
        // Treats a part as one unit high before scaling and projects the points half a height
        // below and above its centre. A part at y = 1 with a y scale of 2 gives world heights 0
        // and 2. Rotation is not taken into account.
        for (float dy : {-0.5f, 0.5f}) {
            const float y = camera.WorldToScreenPoint(t->position() + sl::Vec3(0, dy * t->lossyScale().y, 0)).y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    // Without this check an empty walk would pass: low would still be 1e9 and high -1e9, which
    // satisfies both comparisons below.
    ASSERT_GT(parts, 0);
    EXPECT_GT(low, bandBottom) << "the feet show above the sheet";
    EXPECT_LT(high, bandTop) << "the head shows under the top bar";
    Tap(kPanel + "Close");
    // Checked without a wait, because the choice of camera is tested here and not the end of the
    // blend.
    EXPECT_EQ(cameras->CurrentCamera()->name(), "StartCamera");
}

// The tab of the shown panel stands out; the others share one colour.
TEST_F(Shop, TheTabOfTheShownPanelIsMarked) {
    Open();
    // The expected colours come from the component itself, so a new palette in the scene does not
    // break the test.
    const Ondrel::UI::ShopUI& shop = *Menu()->ShopUI();
    const auto colour = [this](const std::string& tab) {
        return Find(kPanel + tab)->GetComponent<sl::Image>()->color();
    };
    // The hats come first and last: the first tap hits the tab that is already shown, the last one
    // returns to it after the others have been marked.
    for (const char* shown : {"HatsTab", "SkinsTab", "GlovesTab", "HatsTab"}) {
        SCOPED_TRACE(shown);
        Tap(kPanel + shown);
        for (const char* tab : {"SkinsTab", "HatsTab", "GlovesTab"}) {
            // One side is turned into a std::string so that the names are compared by their text
            // and not by pointer.
            EXPECT_EQ(colour(tab), std::string(tab) == shown ? shop.selectedTabColor : shop.tabColor) << tab;
        }
    }
}

TEST_F(Shop, NoAdvertReadyForGlovesPlaysTheEffectAndGrantsNothing) {
    Open("never");
    Tap(kPanel + "GlovesTab");
    TapTile("GlovesContent", "Gloves1");
    EXPECT_TRUE(Item("GlovesContent", "Gloves1").GetComponent<GlovesShopItem>()->noAdsVfx->isPlaying());
    // Waits as long as an advert would need, so that a grant arriving late would also be caught.
    Seconds(2.5);
    EXPECT_EQ(Data().CurrentGloves.Value(), 0);
    EXPECT_FALSE(Item("GlovesContent", "Gloves1").Unlocked());
}

TEST_F(Shop, ARandomHatShowsFourPicksAndTheLastIsThePrize) {
    Open();
    SetCoins(1200);
    Tap(kPanel + "HatsContent/BuyRandom");
    // 1200 - 1000 = 200: the coins go at the press, while the hat arrives only when the draw ends.
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(Label(kPanel + "HatsContent/BuyRandom/Cost"), "1500") << "the next price shows at once";
    // The button stays locked during the draw, so a second press cannot pay again before the first
    // hat is handed over.
    EXPECT_FALSE(Find(kPanel + "HatsContent/BuyRandom")->GetComponent<sl::Button>()->interactable);
    EXPECT_EQ(Data().CurrentHat.Value(), 0);
    Seconds(1.3);
    const int won = Data().CurrentHat.Value();
    // The winner is random, so the test checks the range of the six tiles and uses the number it
    // finds from here on.
    ASSERT_GE(won, 1);
    ASSERT_LE(won, 6);
    EXPECT_TRUE(Has(Data().UnlockedHats, won));
    // The list holds two entries: 0, which stands for no hat, and the prize.
    EXPECT_EQ(Data().UnlockedHats.size(), 2u);
    EXPECT_EQ(Data().BuyItemCost.Value(), 1500);
    EXPECT_TRUE(Find(kPanel + "HatsContent/BuyRandom")->GetComponent<sl::Button>()->interactable);
    // Six hats minus the one just won; the entry 0 has no tile and is not counted.
    EXPECT_EQ(Hats().lockedHatsItems.size(), 5u);
    // The worn hat taken off by a tap, and worn again.
    const std::string tile = "Hat" + std::to_string(won);
    TapTile("HatsContent", tile);
    EXPECT_EQ(Data().CurrentHat.Value(), 0);
    TapTile("HatsContent", tile);
    EXPECT_EQ(Data().CurrentHat.Value(), won);
}

TEST_F(Shop, WithOneHatLeftOnePickIsShownAndThenTheBuyButtonGoes) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    // Leaves Hat5 as the sole locked hat, which makes the random draw predictable. The list is
    // written before the shop opens, so the panel starts from it.
    SLS::Data().Shop.UnlockedHats = {0, 1, 2, 3, 4, 6};
    SLS::Data().Shop.CurrentHat.SetValue(2);
    Menu()->MetaUI()->Show();
    Tap("HUD/Level/Panel/Shop");
    SetCoins(5000);
    Tap(kPanel + "HatsContent/BuyRandom");
    EXPECT_TRUE(Outlined("HatsContent", "Hat5")) << "the one pick";
    // At 0.2 seconds the pick is merely outlined and hat 2 is still worn; 0.15 seconds later the
    // prize must be on.
    Seconds(0.2);
    EXPECT_EQ(Data().CurrentHat.Value(), 2);
    Seconds(0.15);
    EXPECT_EQ(Data().CurrentHat.Value(), 5);
    EXPECT_FALSE(Find(kPanel + "HatsContent/BuyRandom")->activeSelf());
    // Calls the panel directly because the hidden button can no longer be tapped. The balance
    // stays at 5000 - 1000 = 4000 and the refusal effect plays, since no locked hat is left to
    // win.
    Hats().BuyRandomItem();  // a press that still arrives
    EXPECT_EQ(Coins(), 4000);
    EXPECT_TRUE(Hats().notEnoughtMoneyVfx->isPlaying());
}

TEST_F(Shop, TappingTheWornHatWhileTheHatIsDrawnStillWinsANewOne) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    SLS::Data().Shop.UnlockedHats = {0, 1};
    SLS::Data().Shop.CurrentHat.SetValue(1);
    Menu()->MetaUI()->Show();
    Tap("HUD/Level/Panel/Shop");
    SetCoins(1000);
    Tap(kPanel + "HatsContent/BuyRandom");
    // Late enough for the draw to be in its last pick, yet before the prize is handed over.
    Seconds(1.0);
    TapTile("HatsContent", "Hat1");  // owned: the last pick is replaced by it
    Seconds(0.5);
    // The entries are 0, 1 and the new hat. Which one was won is random, so the test checks the
    // count and that Hat1 is not the worn one.
    EXPECT_EQ(Data().UnlockedHats.size(), 3u) << "paid for a new hat, got one";
    EXPECT_NE(Data().CurrentHat.Value(), 1);
}

TEST_F(Shop, ARandomHatWithoutEnoughCoinsChangesNothing) {
    Open();
    // One coin below the start price of 1000.
    SetCoins(999);
    Tap(kPanel + "HatsContent/BuyRandom");
    Seconds(1.5);
    EXPECT_EQ(Coins(), 999);
    EXPECT_EQ(Data().UnlockedHats.size(), 1u);
    EXPECT_EQ(Data().BuyItemCost.Value(), 1000);
}

TEST_F(Shop, FreeCoinsGrowByTwoHundredAndThePricesSurviveARestart) {
    Open();
    Tap(kPanel + "GetGold");
    Seconds(2.5);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Label(kPanel + "GetGold/Amount"), "<sprite=0> 1200");
    // The advert's 1000 coins pay for exactly one hat at the start price, which is why the balance
    // is 0 afterwards.
    Tap(kPanel + "HatsContent/BuyRandom");
    Seconds(1.5);
    EXPECT_EQ(Coins(), 0);
    // The second StartRun plays the part of the restart. Nothing is written by hand after it, so
    // the labels below must come from what was saved.
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Menu()->MetaUI()->Show();
    Tap("HUD/Level/Panel/Shop");
    EXPECT_EQ(Label(kPanel + "GetGold/Amount"), "<sprite=0> 1200");
    EXPECT_EQ(Label(kPanel + "HatsContent/BuyRandom/Cost"), "1500");
    EXPECT_EQ(Data().UnlockedHats.size(), 2u);
}

TEST_F(Shop, ClosingTheShopWhileTheHatIsDrawnStillHandsThePaidHatOver) {
    Open();
    SetCoins(1000);
    Tap(kPanel + "HatsContent/BuyRandom");
    // Closes the shop right after paying, so the draw has to finish while the shop is closed.
    Tap(kPanel + "Close");
    Seconds(1.5);
    EXPECT_EQ(Coins(), 0);
    EXPECT_GE(Data().CurrentHat.Value(), 1);
    EXPECT_EQ(Data().UnlockedHats.size(), 2u);
}

TEST_F(Shop, DamagedNegativePricesInTheSaveFallBackToTheStartPrices) {
    StartRun();
    // The broken values go in after StartRun but before the run plays and the panels are shown, so
    // the first drawing already meets them.
    SLS::Data().Shop.BuyItemCost.SetValue(-500);
    SLS::Data().Shop.GetGoldAmount.SetValue(-300);
    SLS::Data().Shop.PowerBoostCost.SetValue(-50);
    SLS::Data().Game.Coins.SetValue(40);
    ASSERT_TRUE(RunUntilPlaying());
    Menu()->MetaUI()->Show();
    // Taken as it stands, -50 would count as affordable with 40 coins and the label would show a
    // price instead.
    EXPECT_EQ(Label("HUD/Meta/Panel/Power/Cost/Price"), "FREE") << "40 coins do not buy the 50 start price";
    Tap("HUD/Level/Panel/Shop");
    EXPECT_EQ(Label(kPanel + "HatsContent/BuyRandom/Cost"), "1000");
    EXPECT_EQ(Label(kPanel + "GetGold/Amount"), "<sprite=0> 1000");
    Tap(kPanel + "HatsContent/BuyRandom");
    // A purchase at -500 would have raised the balance to 40 + 500 = 540. It stays at 40 because
    // the price used is 1000.
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(Data().UnlockedHats.size(), 1u);
}

TEST_F(Shop, ChoosingTheShownTabAgainOutlinesTheWornItemFromTheSavedState) {
    Open();
    Tap(kPanel + "SkinsTab");
    // Changes the saved skins behind the open tab. The tap below lands on the tab already shown,
    // so it must redraw the tiles and not be ignored as a repeat.
    SLS::Data().Shop.UnlockedPlayerSkins = {0, 3};
    SLS::Data().Shop.CurrentPlayerSkin.SetValue(3);
    Tap(kPanel + "SkinsTab");
    EXPECT_TRUE(Outlined("SkinsContent", "Skin3"));
    EXPECT_TRUE(Item("SkinsContent", "Skin3").Unlocked());
}

TEST_F(Shop, WhileTheShopIsOpenTouchesDoNotReachTheLevel) {
    StartContentRun();
    // InputSystem is part of the condition because the test subscribes to it; it has to exist
    // before the shop is opened over the level.
    ASSERT_TRUE(RunUntil(
        [this] { return LevelScene() > 0 && InputSystem::InstanceOrNull() && !Find("Loading/Cover")->activeSelf(); }));
    Frames(5);
    Tap("HUD/Level/Panel/Shop");
    ASSERT_TRUE(Find("ShopCanvas/Shop/Panel")->activeSelf());
    int downs = 0;
    ASSERT_NE(InputSystem::InstanceOrNull(), nullptr);
    InputSystem::Instance()->OnMouseDown.Subscribe(this, [&] { ++downs; });
    const sl::Vec2 middle(540, 1100);
    // Queues a raw touch at a screen point instead of tapping a named element. Press and release
    // go into separate frames so that the level would have a frame in which to see the press.
    world_->pointer().Queue({sl::PointerAction::Down, middle});
    Frames(1);
    world_->pointer().Queue({sl::PointerAction::Up, middle});
    Frames(1);
    EXPECT_EQ(downs, 0);
}

}  // namespace
