/*
 * Buys things in the game from outside its process: a run dumps where the controls are, and those
 * positions become the taps in the script of a later run. Each run counts frames from its own
 * start, so later scripts repeat the tap that opens the shop, while coins and purchases carry over
 * through the shared data folder. The second suite works in-process and checks the same kind of
 * dump for controls that reach into the banner strip.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/UiDump.h"
#include "tests/app/GameProcess.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"

namespace {

using nlohmann::json;

// The game binary played headless with scripts whose taps come from its own --ui-dump, as an
// outside tool would drive it. Every run is a fresh start on the same data folder.
class ScriptedPurchase : public ::testing::Test {
protected:
    json Run(int frames, const std::string& script) {
        // The counter goes up here and is used again on the next line, so a run's script and dump
        // share a number and do not overwrite those of earlier runs.
        const std::string scriptPath = dir.File("script" + std::to_string(++runs) + ".txt");
        const std::string dumpPath = dir.File("ui" + std::to_string(runs) + ".json");
        probes::WriteFile(scriptPath, script);
        const probes::Result r = probes::RunGame({"--headless", "--frames", std::to_string(frames), "--data-dir",
                                                  dir.path(), "--script", scriptPath, "--ui-dump", dumpPath});
        EXPECT_EQ(r.code, 0) << r.err;
        return json::parse(probes::ReadFile(dumpPath));
    }
    // The result points into the dump that was passed in, so that dump must outlive it. A missing
    // path records a failure and gives null.
    static const json* Element(const json& dump, const std::string& path) {
        for (const json& e : dump["elements"]) {
            if (e["path"] == path) return &e;
        }
        ADD_FAILURE() << "no element " << path;
        return nullptr;
    }
    // A tap (down, then up two frames later) in the middle of a touchable element.
    static std::string Tap(const json& dump, const std::string& path, int frame) {
        const json* e = Element(dump, path);
        if (!e) return "";
        EXPECT_TRUE((*e)["touchable"].get<bool>()) << path;
        const auto& r = (*e)["rect"];
        // The rect holds left, bottom, right, top. For 0.2, 0.1, 0.4, 0.3 the tap lands at 0.3,
        // 0.2.
        const double x = (r[0].get<double>() + r[2].get<double>()) / 2,
                     y = (r[1].get<double>() + r[3].get<double>()) / 2;
        std::ostringstream s;
        s << frame << " down " << x << " " << y << "\n" << frame + 2 << " up " << x << " " << y << "\n";
        return s.str();
    }
    json Saved() {
        // Parsed twice, because the prefs file keeps the whole save as one JSON string under
        // "Data".
        const json prefs = json::parse(probes::ReadFile(dir.File("prefs.json")));
        return json::parse(prefs["Data"].get<std::string>());
    }

    probes::TempDir dir;
    int runs = 0;
};

constexpr int kPlaying = 200;  // the loading cover is gone (checked on the first dump)
const std::string kShop = "HUD/Level/Panel/Shop";
const std::string kPower = "HUD/Meta/Panel/Power";
const std::string kPanel = "ShopCanvas/Shop/Panel/";
const std::string kCrimson = kPanel + "SkinsContent/Grid/Skin1/Button";

TEST_F(ScriptedPurchase, CoinsBuyASkinAndAnUpgradeThatAreStillThereAfterARestart) {
    // An empty script touches nothing, so this dump shows the untouched HUD and supplies the
    // positions of the shop and Power buttons.
    const json start = Run(kPlaying, "");
    for (const json& e : start["elements"])
        ASSERT_NE(e["path"], "Loading/Cover") << "still loading at frame " << kPlaying;
    ASSERT_NE(Element(start, kPower), nullptr);
    EXPECT_NE((*Element(start, kPower))["text"].get<std::string>().find("LVL1"), std::string::npos);
    const std::string openShop = Tap(start, kShop, kPlaying);

    // The tap goes down at frame 200 and up at 202, and the dump comes at 210 with the shop open.
    const json shop = Run(kPlaying + 10, openShop);
    // Free coins for an advert (two seconds), then the skins tab.
    const json skins = Run(kPlaying + 190, openShop + Tap(shop, kPanel + "GetGold", kPlaying + 10) +
                                               Tap(shop, kPanel + "SkinsTab", kPlaying + 160));
    EXPECT_EQ(Saved()["Game"]["Coins"]["Value"], 1000);
    ASSERT_NE(Element(skins, kCrimson), nullptr);
    EXPECT_EQ((*Element(skins, kPanel + "SkinsContent/Grid/Skin1/Name"))["text"], "Crimson");

    // The taps are ten frames apart and each is released after two, so the screen can change
    // before the next one. Power comes last because the shop has to be closed first; its position
    // is from the dump taken without the shop.
    Run(kPlaying + 90, openShop + Tap(shop, kPanel + "SkinsTab", kPlaying + 10) + Tap(skins, kCrimson, kPlaying + 20) +
                           Tap(skins, kPanel + "Close", kPlaying + 30) + Tap(start, kPower, kPlaying + 40));
    const json after = Run(kPlaying, "");  // the restart
    const json saved = Saved();
    EXPECT_EQ(saved["Shop"]["CurrentPlayerSkin"]["Value"], 1);
    EXPECT_EQ(saved["Shop"]["UnlockedPlayerSkins"], json::array({0, 1}));
    EXPECT_EQ(saved["Shop"]["PowerBoost"]["Value"], 2);
    EXPECT_EQ(saved["Shop"]["PowerBoostCost"]["Value"], 100);
    // The skin costs 300 and the first Power upgrade 50, which leaves 650 of the 1000 coins.
    EXPECT_EQ(saved["Game"]["Coins"]["Value"], 1000 - 300 - 50);
    EXPECT_NE((*Element(after, kPower))["text"].get<std::string>().find("LVL2"), std::string::npos);
}

TEST_F(ScriptedPurchase, ADumpThatCannotBeWrittenIsOneLineAndStatusTwo) {
    // Starts the game directly, because Run() expects exit code 0 and reads the dump afterwards,
    // and here there is none.
    const probes::Result r = probes::RunGame(
        {"--headless", "--frames", "5", "--data-dir", dir.path(), "--ui-dump", dir.File("no/such/folder/ui.json")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("stompline: cannot write the UI dump"), std::string::npos) << r.err;
}

// No control lies under the banner strip, on a 9:16 and on a 9:21 screen, with and without the shop.
class BannerRoom : public ScreensWorld, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(BannerRoom, EveryTouchableControlStandsAboveTheBanner) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    // The size changes after the start, so the layout has to follow the new shape while running.
    world_->time().SetScreenSize(GetParam().first, GetParam().second);
    Menu()->MetaUI()->Show();
    for (bool shopOpen : {false, true}) {
        if (shopOpen) Tap("HUD/Level/Panel/Shop");
        const auto dump = stompline::UiDump(*world_);
        ASSERT_TRUE(dump["banner"].is_array()) << "the banner is shown from the start";
        // Index 3 is the upper edge of the banner. A control is clear of it when its own lower
        // edge, index 1, is at or above that value.
        const double top = dump["banner"][3].get<double>();
        EXPECT_GT(top, 0.05);
        int touchable = 0;
        for (const auto& e : dump["elements"]) {
            if (!e["touchable"].get<bool>()) continue;
            ++touchable;
            EXPECT_GE(e["rect"][1].get<double>(), top) << e["path"] << (shopOpen ? " (shop open)" : "");
        }
        // Without a minimum count, a dump with no touchable controls would pass the loop
        // unnoticed.
        EXPECT_GE(touchable, shopOpen ? 6 : 5) << "tabs, close, random hat and free coins; or the HUD and upgrades";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BannerRoom, ::testing::Values(std::make_pair(1080, 1920), std::make_pair(900, 2100)));

}  // namespace
