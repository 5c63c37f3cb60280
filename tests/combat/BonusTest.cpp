// The bonus finish, played on the real content (services scene with its screens and a generated
// bonus level): the numbered steps over the chain of places, the two timing taps and the two right
// swipes in slow motion, the final burst of taps and the head cut, which wins the level with the
// taps' multiplier as the reward multiplier.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "combat/CombatPlace.h"
#include "combat/CombatTrigger.h"
#include "combat/CombatUI.h"
#include "combat/EnemyBonusCombat.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/PlayerBonusCombat.h"
#include "combat/PlayerCombatController.h"
#include "combat/TapTimeBar.h"
#include "platform/data/SceneLoader.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/ActionHandler.h"
#include "player/PlayerController.h"
#include "player/PlayerStateHandler.h"
#include "save/SaveLoadSystem.h"
#include "tests/combat/DuelWorld.h"
#include "ui/MenuUI.h"
#include "world/characters/CollosalTitan.h"
#include "world/finish/MultiplierUI.h"

namespace leveltest {
namespace {

constexpr int kBonusLevel = 8;

class BonusDuel : public DuelWorld {
protected:
    void Start(int levelNumber = kBonusLevel) { StartDuelLevel(levelNumber); }
    // From the first touch to the trigger (the runner skips the track), until both sides started.
    void RunIntoTheDuel() {
        CombatTrigger* trigger = SkipToTheTrigger();
        ASSERT_NE(trigger, nullptr);
        ASSERT_EQ(trigger->triggerState, PlayerState::BonusCombat);
        ASSERT_TRUE(FrameUntil([this] { return states->CurrentState() == PlayerState::BonusCombat; }, 600));
        ASSERT_TRUE(FrameUntil([this] { return player->CombatController()->CombatStateEnable(); }, 200));
        side = dynamic_cast<PlayerBonusCombat*>(player->CombatController()->Behavior());
        ASSERT_NE(side, nullptr);
        ASSERT_TRUE(FrameUntil([this] { return Enemy()->CombatController()->combatEnable; }, 200));
        rival = dynamic_cast<EnemyBonusCombat*>(Enemy()->CombatController()->CombatBehavior());
        ASSERT_NE(rival, nullptr);
        actions = player->CombatController()->Behavior() ? side->actionHandler.Get() : nullptr;
        ASSERT_NE(actions, nullptr);
        actions->OnActionCompleteEvent.Subscribe(this, [this] { ++completions; });
    }
    void TearDown() override {
        if (actions) actions->OnActionCompleteEvent.Unsubscribe(this);
        actions = nullptr;
        LevelWorld::TearDown();
    }
    bool UntilTapWindow() {
        return FrameUntil([this] { return side->TapWindowOpen(); }, 900);
    }
    bool UntilSwipeWindow() {
        return FrameUntil([this] { return side->SwipeWindowOpen(); }, 900);
    }
    bool UntilFinalPhase() {
        return FrameUntil([this] { return side->FinalPhase(); }, 900);
    }
    // The needle is put where the case wants it just before the tap reads it.
    void TapWithNeedleAt(float degrees) {
        TapTimeBar* bar = MenuUI::Instance()->CombatUI()->TapTimeBar();
        Frame(30);  // the bar has grown in and the needle swings
        // No slow-motion moment of an earlier step ends inside the window and speeds it up.
        EXPECT_FLOAT_EQ(world().time().timeScale(), PlayerBonusCombat::kWindowTimeScale);
        bar->moveTween.Kill(false);
        bar->arrow->SetLocalEulerAngles({0, 0, degrees});
        Tap();
    }
    void SwipeRightLater() {
        Frame(60);
        EXPECT_FLOAT_EQ(world().time().timeScale(), PlayerBonusCombat::kWindowTimeScale);
        Swipe(0.25f, 0);
    }
    // Both timing taps and both swipes, the needle at these angles.
    void PlayToTheFinalPhase(float first = 5, float second = 5) {
        ASSERT_TRUE(UntilTapWindow());
        TapWithNeedleAt(first);
        ASSERT_TRUE(UntilSwipeWindow());
        SwipeRightLater();
        ASSERT_TRUE(UntilTapWindow());
        TapWithNeedleAt(second);
        ASSERT_TRUE(UntilSwipeWindow());
        SwipeRightLater();
        ASSERT_TRUE(UntilFinalPhase());
    }
    CollosalTitan* Colossus() const { return Get<CollosalTitan>("Colossus"); }
    std::vector<int> Steps() const {
        std::vector<int> out;
        for (const auto& e : Trace("bonus_step")) out.push_back(e["index"].get<int>());
        return out;
    }

    PlayerBonusCombat* side = nullptr;
    EnemyBonusCombat* rival = nullptr;
    ActionHandler* actions = nullptr;
    int completions = 0;
};

// The whole sequence with taps in the final phase: every step once and in order, ten jumps along
// the chain, the head cut, the level won and the reward paid with the taps' multiplier.
TEST_F(BonusDuel, TheSequenceRunsToTheHeadCutAndWinsWithItsMultiplier) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    EXPECT_EQ(Trace("combat_start")[0]["mode"], "BonusCombat");
    const int coinsBefore = SLS::Data().Game.Coins.Value();
    ASSERT_NO_FATAL_FAILURE(PlayToTheFinalPhase(5, 30));  // x5, then x3
    EXPECT_NEAR(side->multiplier, 1 + 5 + 3, 1e-4f);
    EXPECT_EQ(completions, 3) << "blade fury, whirl charge and slash combo each end once; the flips never";
    EXPECT_EQ(side->CombatPlace(), Get<CombatPlace>("TrackItems/Duel/Place09"));
    EXPECT_NEAR(glm::distance(player->transform().position(), Get<CombatPlace>("TrackItems/Duel/Place10")->Position()),
                0.0f, 1e-3f);
    CombatUI* ui = MenuUI::Instance()->CombatUI();
    EXPECT_TRUE(ui->tapTutorialView->gameObject().activeInHierarchy()) << "the final phase asks for taps";
    EXPECT_TRUE(ui->timerView->gameObject().activeInHierarchy()) << "and counts down";
    for (int i = 0; i < 5; ++i) {
        Tap();
        Frame(16);
    }
    ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 600));
    std::vector<int> expected;
    for (int i = 0; i <= PlayerBonusCombat::kLastStep; ++i) expected.push_back(i);
    EXPECT_EQ(Steps(), expected);
    const auto moves = Trace("bonus_move");
    ASSERT_EQ(moves.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(moves[static_cast<size_t>(i)]["move"], i);
        EXPECT_EQ(moves[static_cast<size_t>(i)]["place"], (i + 1 < 10 ? "Place0" : "Place") + std::to_string(i + 1));
    }
    EXPECT_TRUE(Colossus()->Beheaded());
    EXPECT_EQ(Trace("level_end")[0]["win"], true);
    const float multiplier = 1 + 5 + 3 + side->multiplierStep * 5;
    EXPECT_NEAR(side->multiplier, multiplier, 1e-4f);
    EXPECT_NEAR(Trace("combat_multiplier").back()["value"].get<float>(), multiplier, 1e-4f);
    EXPECT_NEAR(player->CombatController()->Multiplier(), multiplier, 1e-4f);
    EXPECT_NEAR(referee()->finishMultiplier, multiplier, 1e-4f) << "a bonus level pays the taps' multiplier";
    EXPECT_EQ(MenuUI::Instance()->CombatUI()->MultiplierUI()->multiplierTxt->text,
              "x" + fmt::format("{:.1f}", multiplier));
    const auto rewards = Trace("level_reward");
    ASSERT_EQ(rewards.size(), 1u);
    const int reward = static_cast<int>(70 * multiplier);  // 10 x level 8, at most 70
    EXPECT_EQ(rewards[0]["reward"].get<int>(), reward);
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), coinsBefore + reward);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f) << "no window or slow moment is left behind";
}

// A needle resting outside every segment adds 1; a second window still awards its segment.
TEST_F(BonusDuel, ANeedleOutsideEverySegmentAddsOne) {
    Start();
    MultiplierUI* panel = MenuUI::Instance()->CombatUI()->MultiplierUI();
    panel->SetMultiplierText("35.0");  // left from an earlier finish: the panel outlives levels
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_TRUE(UntilTapWindow());
    EXPECT_EQ(panel->multiplierTxt->text, "x1.0");
    TapWithNeedleAt(120);  // nothing
    ASSERT_TRUE(UntilSwipeWindow());
    Swipe(0.25f, 0);
    ASSERT_TRUE(UntilTapWindow());
    TapWithNeedleAt(350);  // x5
    const auto steps = Trace("combat_multiplier");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0]["value"].get<float>(), 2.0f, 1e-4f);
    EXPECT_NEAR(steps[1]["value"].get<float>(), 7.0f, 1e-4f);
    EXPECT_EQ(MenuUI::Instance()->CombatUI()->MultiplierUI()->multiplierTxt->text, "x7.0");
}

// Left, up and down swipes in a swipe window do nothing: the game stays slowed until the right one.
TEST_F(BonusDuel, OnlyARightSwipeClosesASwipeWindow) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_TRUE(UntilTapWindow());
    EXPECT_FLOAT_EQ(world().time().timeScale(), PlayerBonusCombat::kWindowTimeScale);
    CombatUI* ui = MenuUI::Instance()->CombatUI();
    Frame(10);
    // The finish never shows the duel panel: its widgets must be seen without it.
    EXPECT_TRUE(ui->TapTimeBar()->bar->gameObject().activeInHierarchy());
    EXPECT_TRUE(ui->MultiplierUI()->content->gameObject().activeInHierarchy());
    TapWithNeedleAt(5);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
    ASSERT_TRUE(UntilSwipeWindow());
    const int next = side->targetAction;
    EXPECT_EQ(next, 8);
    EXPECT_TRUE(ui->swipeLeftTutorial->gameObject().activeInHierarchy());
    for (const auto& [dx, dy] : {std::pair{-0.25f, 0.0f}, std::pair{0.0f, 0.25f}, std::pair{0.0f, -0.25f}}) {
        Swipe(dx, dy);
        Frame(40);
        EXPECT_EQ(side->targetAction, next);
        EXPECT_TRUE(side->SwipeWindowOpen());
        EXPECT_FLOAT_EQ(world().time().timeScale(), PlayerBonusCombat::kWindowTimeScale);
    }
    Tap();  // a tap is no swipe either
    EXPECT_EQ(side->targetAction, next);
    Swipe(0.25f, 0);
    EXPECT_EQ(side->targetAction, next + 1);
    EXPECT_FALSE(side->SwipeWindowOpen());
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

// However short a jump, the slow moment of the attack before it does not end inside the window
// after it and put the game back to full speed.
TEST_F(BonusDuel, AWindowAfterAShortJumpStaysSlowed) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    side->moves[1].Duration = 0.1f;  // blade fury's moment is still running when the jump lands
    ASSERT_TRUE(UntilTapWindow());
    for (int i = 0; i < 60; ++i) {
        Frame();
        ASSERT_FLOAT_EQ(world().time().timeScale(), PlayerBonusCombat::kWindowTimeScale) << i;
    }
    Tap();
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

// Taps faster than every 0.2 s of real time in the final phase: the extra ones are ignored.
TEST_F(BonusDuel, FastTapsInTheFinalPhaseAreIgnored) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_NO_FATAL_FAILURE(PlayToTheFinalPhase());
    const size_t before = Trace("combat_multiplier").size();
    int taps = 0;
    while (side->FinalPhase()) {
        Tap();  // every other frame: 30 taps a second
        ++taps;
    }
    const auto steps = Trace("combat_multiplier");
    const size_t taken = steps.size() - before;
    EXPECT_GE(taps, 100);
    EXPECT_GE(taken, 15u);
    EXPECT_LE(taken, 21u) << "4 s at one blow per 0.2 s";
    for (size_t i = before + 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i]["frame"].get<long long>() - steps[i - 1]["frame"].get<long long>(), 12) << i;
        EXPECT_NEAR(steps[i]["value"].get<float>() - steps[i - 1]["value"].get<float>(), side->multiplierStep, 1e-4f);
    }
    EXPECT_NEAR(side->multiplier, 1 + 5 + 5 + side->multiplierStep * static_cast<float>(taken), 1e-4f);
}

// No tap at all in the final phase: the multiplier keeps what the two windows gave, and the head
// still comes off 4 + 1.3 s after the phase began.
TEST_F(BonusDuel, WithoutFinalTapsTheHeadIsCutOnTimeAndTheWindowsMultiplierCounts) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_NO_FATAL_FAILURE(PlayToTheFinalPhase(30, 300));  // x3, then x2
    const long long began = Trace("bonus_step").back()["frame"].get<long long>();
    EXPECT_EQ(Trace("bonus_step").back()["index"], PlayerBonusCombat::kLastStep);
    ASSERT_TRUE(FrameUntil([this] { return Colossus()->Beheaded(); }, 600));
    EXPECT_NEAR(static_cast<double>(FrameCount() - began), (4.0 + 1.3) * 60.0, 3.0);
    Frame(2);
    EXPECT_EQ(Colossus()->head->transform().parent(), nullptr) << "the head leaves the bowed body";
    EXPECT_GT(Colossus()->headRb->velocity().y, 1.0f) << "and flies";
    EXPECT_FALSE(MenuUI::Instance()->CombatUI()->tapTutorialView->gameObject().activeSelf());
    ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 300));
    EXPECT_EQ(Trace("level_end")[0]["win"], true);
    EXPECT_NEAR(referee()->finishMultiplier, 1 + 3 + 2, 1e-4f);
}

// An advance after the last step (a stray end of an animation) only logs.
TEST_F(BonusDuel, AStrayAdvanceAfterTheLastStepOnlyLogs) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_NO_FATAL_FAILURE(PlayToTheFinalPhase());
    const size_t steps = Trace("bonus_step").size();
    log.Clear();
    actions->ActionComplete();
    side->SwitchAction();
    size_t said = 0;
    for (const auto& e : log.entries()) said += e.text == "No function to switch" && e.level == sl::LogLevel::Warning;
    EXPECT_EQ(said, 2u);
    EXPECT_EQ(Trace("bonus_step").size(), steps);
    EXPECT_TRUE(side->FinalPhase()) << "the final phase goes on";
    ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 600));
    EXPECT_EQ(Trace("level_end")[0]["win"], true);
}

class EveryBonusDuel : public BonusDuel, public ::testing::WithParamInterface<int> {};

// Every bonus level is played to the head cut and won, without a finish row.
TEST_P(EveryBonusDuel, IsWonAtTheHeadCut) {
    Start(GetParam());
    EXPECT_EQ(referee()->finish.Get(), nullptr);
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_NO_FATAL_FAILURE(PlayToTheFinalPhase());
    Tap();
    ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 900));
    EXPECT_EQ(Trace("level_end")[0]["win"], true);
    EXPECT_TRUE(Colossus()->Beheaded());
    EXPECT_NEAR(referee()->finishMultiplier, 1 + 5 + 5 + side->multiplierStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryBonusDuel, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// A bonus level whose finish cannot be played is refused whole, naming the object and the field.
TEST(BonusScene, ALevelWithAMiswiredBonusFinishIsRefusedNamingTheObjectAndField) {
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    sl::World world(o);
    const std::string original = world.ContentPath("scenes/level08.json");
    const nlohmann::json level = nlohmann::json::parse(std::ifstream(original));
    const auto named = [](nlohmann::json& group, const std::string& name) -> nlohmann::json& {
        for (auto& c : group["children"]) {
            if (c["name"] == name) return c;
        }
        throw std::runtime_error("no " + name);
    };
    const auto duel = [&](nlohmann::json& doc) -> nlohmann::json& {
        for (auto& obj : doc["objects"]) {
            if (obj["name"] == "TrackItems") return named(obj, "Duel");
        }
        throw std::runtime_error("no duel");
    };
    const auto player = [](nlohmann::json& doc) -> nlohmann::json& {
        for (auto& obj : doc["objects"]) {
            if (obj["name"] == "Player") return obj;
        }
        throw std::runtime_error("no player");
    };
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a chain broken after the fifth place",
         [&](nlohmann::json& d) { named(duel(d), "Place05")["components"][0].erase("nextPlace"); },
         "TrackItems/Duel/CombatTrigger: CombatTrigger.playerCombatPlace: a bonus duel jumps 10 times along nextPlace "
         "links, this chain has 5"},
        {"nine moves", [&](nlohmann::json& d) { named(player(d), "Bonus")["components"][0]["moves"].erase(9); },
         "Player/Bonus: PlayerBonusCombat.moves: needs 10 moves, has 9"},
        {"a titan without the head to cut",
         [&](nlohmann::json& d) {
             named(duel(d), "Colossus")["overrides"] = {{"", {{"EnemyBonusCombat", {{"collosalTitan", nullptr}}}}}};
         },
         "TrackItems/Duel/Colossus: EnemyBonusCombat.collosalTitan: not set"},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("stompline-bonus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(sl::SceneLoader::Validate(world, original, &error)) << error;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        nlohmann::json doc = level;
        cases[i].spoil(doc);
        const std::string path = (dir / ("level" + std::to_string(i) + ".json")).string();
        std::ofstream(path) << doc.dump();
        error.clear();
        EXPECT_FALSE(sl::SceneLoader::Validate(world, path, &error));
        EXPECT_NE(error.find(cases[i].expected), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leveltest
