// The duel's parts on their own: health, the tap meter, the throw, the timing bar, the duel
// display, and the refusal of level files whose duel is wired wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <set>
#include "combat/CombatUI.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyTapCombat.h"
#include "combat/HealthHandler.h"
#include "combat/PlayerCombatController.h"
#include "combat/PlayerTapCombat.h"
#include "combat/TapTimeBar.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/PerfectText.h"
#include "tests/core/CoreTestWorld.h"

namespace {

using coretest::CoreWorldTest;

// Fixture for parts tested without a level file: the tests build their objects in the scene and
// set by hand the references a level would normally supply.
class CombatParts : public CoreWorldTest {
protected:
    // The filter has to come before the base teardown, so that the base finds the log already
    // without these entries. It drops only entries with this one text; anything else a part logged
    // stays in. The cast is there because the log hands its entries out as read-only.
    void TearDown() override {
        // The pieces run without a referee or screens here; only that may be reported.
        std::erase_if(const_cast<std::vector<sl::LogEntry>&>(log.entries()), [](const sl::LogEntry& e) {
            return e.text.find("SceneSingletons is null") != std::string::npos;
        });
        CoreWorldTest::TearDown();
    }
};

// Both callbacks write into one list, so the comparisons check the order of the two events as well
// as their values. A blow of 30 on a health of 20 gives 0, not -10, and is heard as "0/100" and
// then "over".
TEST_F(CombatParts, HealthStopsAtZeroAndEveryBlowAtZeroIsReportedAgain) {
    HealthHandler& health = scene->CreateGameObject("Fighter").AddComponent<HealthHandler>();
    Frame();
    std::vector<std::string> heard;
    health.OnHealthChangedEvent.Subscribe(
        this, [&](int h, int m) { heard.push_back(std::to_string(h) + "/" + std::to_string(m)); });
    health.OnHealthOver.Subscribe(this, [&] { heard.push_back("over"); });
    health.health = 20;
    health.TakeDamage(30);
    EXPECT_EQ(health.Health(), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"0/100", "over"}));
    // Health is already 0 here and both events still fire. A listener that must react to a defeat
    // only once has to keep track of that itself.
    health.TakeDamage(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"0/100", "over", "0/100", "over"}));

    heard.clear();
    health.health = 100;
    // This path raises only the over event, without a health change, so a bar driven by the change
    // event is not told about the new 0.
    health.LethalDamage();
    EXPECT_EQ(health.Health(), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"over"})) << "a display keeps its last value";
    health.health = 100;
    health.TakeDamage(2147483647);
    EXPECT_EQ(health.Health(), 0) << "a huge blow does not wrap around";
}

TEST_F(CombatParts, TapPowerFallsWithoutBoundAndATapAfterALongPauseOnlyLiftsItToZero) {
    PlayerCombatController& meter = scene->CreateGameObject("Player").AddComponent<PlayerCombatController>();
    Frame();
    meter.SetCombatStateEnable(true);
    // At 60 frames a second this is ten seconds without a tap. The meter loses 1 per second and
    // does not stop at 0, hence -10.
    Frame(600);
    EXPECT_NEAR(meter.TapPower(), -10.0f, 1e-3f);
    world.pointer().Queue({sl::PointerAction::Down, {540, 900}});
    Frame();
    // A tap is worth 20/60, so plain addition would leave about -9.67. The meter is lifted to 0
    // instead, which means a long pause costs the player nothing beyond the power already lost.
    EXPECT_FLOAT_EQ(meter.TapPower(), 0.0f);
    world.pointer().Queue({sl::PointerAction::Up, {540, 900}});
    Frame();
    // Press and release go into separate frames, so a tap spans two frames of falling. Counted in
    // sixtieths, the meter stands at -1 before the loop and at 17, 35 and 53 after the three taps,
    // which is about 0.883.
    for (int i = 0; i < 3; ++i) {
        world.pointer().Queue({sl::PointerAction::Down, {540, 900}});
        Frame();
        world.pointer().Queue({sl::PointerAction::Up, {540, 900}});
        Frame();
    }
    // From 0, the release frame takes one frame-time; each tap then adds 20 and its two frames take
    // two away.
    EXPECT_NEAR(meter.TapPower(), (3.0f * 18.0f - 1.0f) / 60.0f, 1e-4f);
}

// distance = 5 * powerBoost + max(tapPower, 0.3) * 50, flown along +z at 5 units per second.
TEST_F(CombatParts, TheThrowFliesAsFarAsTapPowerAndBoostCarryIt) {
    struct Case {
        float tapPower, powerBoost, distance;
    };
    // The cases walk both terms of the formula. Tap power 1 with boost 1 gives 5 + 50 = 55. Powers
    // of 0.3, 0 and -10 all give 5 + 15 = 20, because 0.3 is the floor. Boost 0 leaves 50 from the
    // taps alone, and 0.5 with boost 3 gives 15 + 25 = 40.
    for (const Case& c :
         {Case{1, 1, 55}, Case{0.3f, 1, 20}, Case{0, 1, 20}, Case{-10, 1, 20}, Case{1, 0, 50}, Case{0.5f, 3, 40}}) {
        SCOPED_TRACE(testing::Message() << c.tapPower << " / " << c.powerBoost);
        sl::GameObject& o = scene->CreateGameObject("Enemy");
        o.transform().SetPosition({1, 0, 40});
        // Turned half round, the enemy faces down -z. A flight along its own facing would lower z,
        // so the position checks below can tell the two directions apart.
        o.transform().SetRotation(sl::QuatFromEuler({0, 180, 0}));
        EnemyController& enemy = o.AddComponent<EnemyController>();
        EnemyTapCombat& side = o.AddComponent<EnemyTapCombat>();
        Frame();
        InFrame([&] {
            side.StartCombat(nullptr, &enemy, false);
            side.PushToFinishLine(c.tapPower, c.powerBoost);
        });
        EXPECT_FLOAT_EQ(side.ThrowDistance(), c.distance);
        // Flight time in frames: 55 units at 5 per second take 11 s, or 660 frames. Adding 0.5
        // before the cast rounds to the nearest frame instead of cutting off a float result that
        // falls just short.
        const int frames = static_cast<int>(c.distance / side.pushSpeed * 60.0f + 0.5f);
        Frame(frames / 2);
        // One frame covers about 0.083 units, so the tolerance of 0.2 allows roughly two frames of
        // offset at the start of the flight.
        EXPECT_NEAR(o.transform().position().z, 40 + c.distance / 2, 0.2f) << "linear, halfway at half time";
        // Taking the remainder rather than a second half keeps the total right for an odd frame
        // count; the two extra frames let the flight finish before the exact check.
        Frame(frames - frames / 2 + 2);
        EXPECT_NEAR(o.transform().position().z, 40 + c.distance, 1e-3f) << "along world z, not the enemy's facing";
        EXPECT_FLOAT_EQ(o.transform().position().x, 1.0f);
        // The next case creates its own enemy, so this one is removed and a frame is run before
        // going on.
        world.Destroy(&o);
        Frame();
    }
}

// Two entries for one mode: the player's side takes the later, the enemy's side the earlier.
TEST_F(CombatParts, OfTwoBehavioursForAModeThePlayerTakesTheLaterAndTheEnemyTheEarlier) {
    sl::GameObject& p = scene->CreateGameObject("Player");
    PlayerCombatController& playerSide = p.AddComponent<PlayerCombatController>();
    PlayerTapCombat& first = p.AddComponent<PlayerTapCombat>();
    PlayerTapCombat& second = p.AddComponent<PlayerTapCombat>();
    // The entry for another mode sits between the two for TapCombat and points to the first
    // behaviour, so the result depends on matching the mode and not just on taking the last entry
    // of the list.
    playerSide.combatStates = {{PlayerState::TapCombat, sl::Ref<CombatBehavior>(&first)},
                               {PlayerState::DodgeCombat, sl::Ref<CombatBehavior>(&first)},
                               {PlayerState::TapCombat, sl::Ref<CombatBehavior>(&second)}};
    sl::GameObject& e = scene->CreateGameObject("Enemy");
    EnemyController& enemy = e.AddComponent<EnemyController>();
    EnemyCombatController& enemySide = e.AddComponent<EnemyCombatController>();
    // The level loader refuses an enemy whose health handler is not set. Nothing validates this
    // hand-built one, so the test sets it before the first frame and before the duel starts.
    enemySide.healthHandler.Reset(&e.AddComponent<HealthHandler>());
    EnemyTapCombat& early = e.AddComponent<EnemyTapCombat>();
    EnemyTapCombat& late = e.AddComponent<EnemyTapCombat>();
    enemySide.combatStates = {{PlayerState::TapCombat, sl::Ref<CombatBehavior>(&early)},
                              {PlayerState::TapCombat, sl::Ref<CombatBehavior>(&late)}};
    Frame();
    InFrame([&] {
        playerSide.Init(PlayerState::TapCombat, nullptr, &enemy, nullptr, false);
        enemySide.StartCombat(PlayerState::TapCombat, nullptr, &enemy, nullptr, false);
    });
    EXPECT_EQ(playerSide.Behavior(), &second);
    EXPECT_EQ(enemySide.CombatBehavior(), &early);
    // The enemy's behaviour hears the enemy's own health.
    enemySide.HealthHandler()->TakeDamage(10);
    InFrame([&] { playerSide.Init(PlayerState::BonusCombat, nullptr, &enemy, nullptr, false); });
    EXPECT_EQ(playerSide.Behavior(), &second) << "no entry for the mode: the previous behaviour stays";
}

TEST_F(CombatParts, TheTimingBarReadsTheSegmentUnderTheRoundedNeedle) {
    sl::GameObject& o = scene->CreateGameObject("TapTimeBar");
    TapTimeBar& bar = o.AddComponent<TapTimeBar>();
    sl::GameObject& needle = scene->CreateGameObject("Needle", &o.transform());
    bar.arrow.Reset(&needle.transform());
    // The segments overlap on purpose: 0 to 12 lies inside 0 to 40, and so does the single degree
    // 14. Where two segments hold the needle, the expected value is that of the narrower one,
    // which is also the later in the list and the higher paid.
    bar.barSegments = {{{0, 40}, 2}, {{320, 359}, 2}, {{0, 12}, 5}, {{14, 14}, 7}};
    struct Case {
        float angle, multiplier;
    };
    // 12.5 must round to 12 and pay 5, since 13 would fall to the wide segment and pay 2; 13.5
    // rounds to 14 and pays 7. So halves go to the even number. -30 is read as 330. 359.6 rounds
    // to 360, which is not folded back to 0, so no segment holds it and it pays 1, as 180 does.
    for (const Case& c :
         {Case{5, 5}, Case{12.5f, 5}, Case{13.5f, 7}, Case{30, 2}, Case{-30, 2}, Case{359.6f, 1}, Case{180, 1}}) {
        needle.transform().SetLocalEulerAngles({0, 0, c.angle});
        EXPECT_FLOAT_EQ(bar.DefineMultiplier(), c.multiplier) << c.angle;
    }
}

// The bonus finish slows the game to 0.3 while the bar is up; the bar and its needle keep real time.
TEST_F(CombatParts, TheTimingBarSwingsOnRealTimeAndATapStopsItAndHidesIt) {
    sl::GameObject& o = scene->CreateGameObject("TapTimeBar");
    sl::GameObject& barObject = scene->CreateGameObject("Bar", &o.transform());
    sl::GameObject& needle = scene->CreateGameObject("Needle", &barObject.transform());
    TapTimeBar& bar = o.AddComponent<TapTimeBar>();
    bar.bar.Reset(&barObject.transform());
    bar.arrow.Reset(&needle.transform());
    // Half way back the needle is near 0, and the segments on both sides of it pay the same, so
    // the reading does not depend on which side it stops.
    bar.barSegments = {{{300, 359}, 2}, {{0, 60}, 2}};
    Frame();
    world.time().SetTimeScale(0.3f);
    InFrame([&] { bar.Show(); });
    Frame(24);  // 0.4 s of real time
    // At time scale 0.3 these 24 frames are only 0.12 s of game time. Full size at this point
    // shows that the grow-in does not follow the slowed clock.
    EXPECT_NEAR(barObject.transform().localScale().x, 1.0f, 1e-3f);
    Frame(36);  // one swing, begun with the grow-in
    const float z = needle.transform().localEulerAngles().z;
    // The needle starts at 60 and swings to -60. Adding 360 before the remainder makes -60 and 300
    // the same angle, whichever form the transform returns.
    EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), 300.0f, 2.0f) << "at the other end after one second";
    Frame(30);  // half way back
    const float stopped = needle.transform().localEulerAngles().z;
    EXPECT_FLOAT_EQ(bar.GetMultiplier(), 2.0f);
    Frame(30);
    EXPECT_FLOAT_EQ(needle.transform().localEulerAngles().z, stopped) << "the tap stops the needle";
    EXPECT_FALSE(barObject.activeSelf()) << "popped and hidden after the tap";
    world.time().SetTimeScale(1.0f);
}

// A tap during the grow-in reads the swinging needle and stops it for good; the next window's
// needle swings again and its tap stops it too, however early or late the taps come.
TEST_F(CombatParts, TheTimingBarStopsTheNeedleWhateverTheMomentOfTheTap) {
    sl::GameObject& o = scene->CreateGameObject("TapTimeBar");
    sl::GameObject& barObject = scene->CreateGameObject("Bar", &o.transform());
    sl::GameObject& needle = scene->CreateGameObject("Needle", &barObject.transform());
    TapTimeBar& bar = o.AddComponent<TapTimeBar>();
    bar.bar.Reset(&barObject.transform());
    bar.arrow.Reset(&needle.transform());
    bar.barSegments = {{{30, 60}, 2}, {{300, 329}, 3}};  // the start angle, 60, pays x2
    Frame();
    const auto angle = [&] { return std::fmod(needle.transform().localEulerAngles().z + 360.0f, 360.0f); };
    // The first two taps, at 0.1 s and 0.25 s, fall within the 0.4 s allowed for the grow-in; 50
    // frames is late in the first swing and 100 is on the way back. One bar serves all five
    // windows, and the second 6 follows a later tap, so state left over from an earlier window
    // would show.
    for (int tapAfter : {6, 15, 50, 6, 100}) {
        SCOPED_TRACE(tapAfter);
        InFrame([&] { bar.Show(); });
        Frame(tapAfter);
        float read = 0;
        InFrame([&] { read = bar.GetMultiplier(); });
        const float stopped = angle();
        // The needle must have moved even after six frames. Otherwise a reading of the start
        // angle, which pays 2, could pass for a reading of the swing.
        EXPECT_GT(std::fabs(stopped - 60.0f), 1.0f) << "the needle has left its start angle";
        EXPECT_FLOAT_EQ(read, bar.DefineMultiplier()) << "the reading is where the needle stopped";
        // One and a half swings of waiting: a needle that was still running would have had time to
        // move off the angle noted at the tap.
        Frame(90);
        EXPECT_NEAR(angle(), stopped, 1e-3f) << "the needle stays stopped";
        EXPECT_FALSE(sl::Tween::IsTweening(needle.transform()));
        EXPECT_FALSE(barObject.activeSelf());
    }
}

// Level files with a duel that cannot be played are refused whole, with one line naming the
// object and the field.
TEST(CombatScene, ALevelWithAMiswiredDuelIsRefusedNamingTheObjectAndField) {
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    sl::World world(o);
    std::ifstream in(world.ContentPath("scenes/level01.json"));
    const nlohmann::json level = nlohmann::json::parse(in);
    // The helpers return references into the document, so a case edits the copy it was given. A
    // missing object throws, which fails the test instead of leaving the level unspoiled.
    const auto duel = [](nlohmann::json& doc) -> nlohmann::json& {
        for (auto& obj : doc["objects"]) {
            if (obj["name"] != "TrackItems") continue;
            for (auto& item : obj["children"]) {
                if (item["name"] == "Duel") return item;
            }
        }
        throw std::runtime_error("no duel in level01");
    };
    const auto child = [](nlohmann::json& group, const std::string& name) -> nlohmann::json& {
        for (auto& c : group["children"]) {
            if (c["name"] == name) return c;
        }
        throw std::runtime_error("no " + name);
    };
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a trigger without its place",
         [&](nlohmann::json& d) { child(duel(d), "CombatTrigger")["components"][1].erase("playerCombatPlace"); },
         "TrackItems/Duel/CombatTrigger: CombatTrigger.playerCombatPlace: not set"},
        {"an enemy without health",
         [&](nlohmann::json& d) {
             // Indexing creates the keys that are missing on the way, so this adds an explicit
             // null to the enemy's overrides and leaves overrides for its other components in
             // place.
             child(duel(d), "Enemy")["overrides"][""]["EnemyCombatController"] = {{"healthHandler", nullptr}};
         },
         "TrackItems/Duel/Enemy: EnemyCombatController.healthHandler: not set"},
        {"a referee without the enemy",
         [&](nlohmann::json& d) {
             for (auto& obj : d["objects"]) {
                 // No throw here if the object is not found: the level would then stay valid, and
                 // the check that it is refused would fail.
                 if (obj["name"] == "Level") obj["components"][0].erase("enemyController");
             }
         },
         "Level: LevelManager.enemyController: not set"},
        {"a finish without segments",
         [&](nlohmann::json& d) { child(duel(d), "Finish")["components"][0]["segments"] = nlohmann::json::array(); },
         "TrackItems/Duel/Finish: Finish.segments: a finish needs at least two segments"},
    };
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("stompline-duel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    // The untouched level has to pass first. Only then can a refusal below be put down to the one
    // field its case spoiled.
    ASSERT_TRUE(sl::SceneLoader::Validate(world, world.ContentPath("scenes/level01.json"), &error)) << error;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        nlohmann::json doc = level;
        c.spoil(doc);
        // A file of its own each time: the loader reads a path once.
        const std::string path = (dir / ("level" + std::to_string(i) + ".json")).string();
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the loader opens the file.
        std::ofstream(path) << doc.dump();
        error.clear();
        EXPECT_FALSE(sl::SceneLoader::Validate(world, path, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
    std::filesystem::remove_all(dir);
}

class CombatDisplay : public CoreWorldTest {
protected:
    // Wires only the widgets these tests use. The five views start switched off under the content
    // root, so a test can tell what Show turned on. The fills and the damage overlay hang outside
    // that root and do not depend on it being visible.
    void SetUp() override {
        CoreWorldTest::SetUp();
        sl::GameObject& root = scene->CreateGameObject("Combat");
        ui = &root.AddComponent<CombatUI>();
        ui->content.Reset(&scene->CreateGameObject("Content", &root.transform()));
        for (auto* view : {&ui->healthBarPlayerView, &ui->healthBarEnemyView, &ui->tapPowerBarView,
                           &ui->tapTutorialView, &ui->swipeTutorialView}) {
            sl::GameObject& e = scene->CreateGameObject("Element", &ui->content->transform());
            e.SetActive(false);
            view->Reset(&e.transform());
        }
        ui->healthBar1Player.Reset(&scene->CreateGameObject("Fill1").AddComponent<sl::Image>());
        ui->healthBar2Player.Reset(&scene->CreateGameObject("Fill2").AddComponent<sl::Image>());
        sl::GameObject& overlay = scene->CreateGameObject("PlayerDamage");
        ui->playerDamageEffect.Reset(&overlay.AddComponent<sl::Image>());
        // This alpha is the peak of a flash: the display reads it from the overlay when a flash
        // starts. The tests below rely on the value 0.4.
        ui->playerDamageEffect->SetAlpha(0.4f);
        overlay.SetActive(false);
        ui->damageCurve = sl::Curve::Linear();
        Frame();
    }
    CombatUI* ui = nullptr;
};

TEST_F(CombatDisplay, ShowLeavesUnflaggedElementsAloneAndHideTouchesOnlyVisibleOnes) {
    ui->swipeTutorialView->gameObject().SetActive(true);
    // The second flag stands for the tap hint and the third for the swipe hint. The swipe hint was
    // switched on just above, so the false flag has something it could wrongly hide.
    ui->Show(true, true, false, true);
    EXPECT_TRUE(ui->tapPowerBarView->gameObject().activeSelf());
    EXPECT_TRUE(ui->healthBarEnemyView->gameObject().activeSelf());
    EXPECT_TRUE(ui->swipeTutorialView->gameObject().activeSelf()) << "a false flag does not hide";
    ui->Hide(false, true, false, false);
    // Hiding shrinks an element before switching it off, so the state is checked only after half a
    // second.
    Frame(30);
    EXPECT_FALSE(ui->tapTutorialView->gameObject().activeSelf());
    EXPECT_TRUE(ui->tapPowerBarView->gameObject().activeSelf());
    EXPECT_TRUE(ui->content->activeSelf()) << "hiding leaves the display's root on";
    // The tap hint is already off, at scale 0. Had this second call treated it like a visible
    // element, its scale could have been reset to play the shrinking again.
    ui->Hide(true, true, true, true);
    EXPECT_EQ(ui->tapTutorialView->localScale(), sl::Vec3(0.0f)) << "the hidden hint is left as it was";
}

TEST_F(CombatDisplay, TheTrailingHealthFillFollowsAFrameLaterAndArrivesAfterTimeToFill) {
    // A straight curve makes the fill move evenly, and the reset puts both fills at 1, the value
    // the trailing one starts from.
    ui->fillCurve = sl::Curve::Linear();
    ui->ResetView();
    InFrame([&] { ui->SetPlayerHealth(0.5f); });
    EXPECT_FLOAT_EQ(ui->healthBar1Player->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(ui->healthBar2Player->fillAmount, 1.0f);
    Frame();
    EXPECT_LT(ui->healthBar2Player->fillAmount, 1.0f);
    // The lower bound shows that the trailing fill glides: a jump straight to 0.5 would pass the
    // check above but not this one.
    EXPECT_GT(ui->healthBar2Player->fillAmount, 0.9f);
    Frame(30);
    EXPECT_FLOAT_EQ(ui->healthBar2Player->fillAmount, 0.5f);
}

// The killing blow raises the hit and the over event in one frame: the second flash starts from
// the alpha the first has just set, so nothing is seen and the overlay keeps that alpha.
TEST_F(CombatDisplay, TwoPlayerFlashesInOneFrameLeaveTheOverlayAtTheSecondsPeak) {
    InFrame([&] {
        ui->ShowPlayerDamageEffect();
        ui->ShowPlayerDamageEffect();
    });
    Frame(50);
    EXPECT_FALSE(ui->playerDamageEffect->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ui->playerDamageEffect->alpha(), 0.0f);

    // The double flash left the overlay at 0, and a new flash takes its peak from there. Without
    // setting the alpha again, the next one would be invisible as well.
    ui->playerDamageEffect->SetAlpha(0.4f);
    InFrame([&] { ui->ShowPlayerDamageEffect(); });
    EXPECT_TRUE(ui->playerDamageEffect->gameObject().activeSelf());
    Frame(9);
    // Caught part way through the flash, the alpha lies strictly between 0 and the peak. The flash
    // started next takes this value as its peak and restores it at the end, so the original 0.4 is
    // lost.
    const float midFade = ui->playerDamageEffect->alpha();
    EXPECT_GT(midFade, 0.05f);
    EXPECT_LT(midFade, 0.4f);
    InFrame([&] { ui->ShowPlayerDamageEffect(); });
    Frame(50);
    EXPECT_NEAR(ui->playerDamageEffect->alpha(), midFade, 1e-6f) << "restored to the lower peak";
}

// The praise pop-up: a text of the list each time, drawn anew, popped, then faded out and switched off.
TEST_F(CombatDisplay, PerfectTextPopsARandomPraiseAndFadesItOut) {
    sl::GameObject& o = scene->CreateGameObject("Perfect");
    sl::GameObject& labelObject = scene->CreateGameObject("Label", &o.transform());
    sl::Text& label = labelObject.AddComponent<sl::Text>();
    label.SetText("left over");
    PerfectText& praise = o.AddComponent<PerfectText>();
    praise.perfectText.Reset(&label);
    Frame();
    // The text set before the component started is cleared by its first frame, so nothing left in
    // the label can be seen before a praise is shown.
    EXPECT_EQ(label.text, "") << "empty until shown";
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        InFrame([&] { praise.Show(); });
        // From the second round on, this also checks that a label faded to 0 and switched off
        // comes back on at full alpha.
        EXPECT_TRUE(labelObject.activeSelf());
        EXPECT_FLOAT_EQ(label.alpha(), 1.0f);
        EXPECT_NE(std::find(praise.textVariation.begin(), praise.textVariation.end(), label.text),
                  praise.textVariation.end());
        seen.insert(label.text);
        Frame(12 + 22);  // the pop (0.2 s), then twenty frames of fading and one more
        EXPECT_FALSE(labelObject.activeSelf()) << "faded out";
    }
    // The draws are random and may repeat, so the test asks for at least three different texts in
    // twelve shows and not for the whole list.
    EXPECT_GT(seen.size(), 2u) << "each show draws its own text";
}

}  // namespace
