// The duel at the end of a level, played on the real content (services scene with its screens and
// the generated levels): the entrance, the taps, the throw along the finish and the reward.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "combat/CombatTrigger.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyTapCombat.h"
#include "combat/HealthHandler.h"
#include "combat/PlayerCombatController.h"
#include "combat/PlayerTapCombat.h"
#include "meta/MetaStatsController.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerStateHandler.h"
#include "save/SaveLoadSystem.h"
#include "tests/combat/DuelWorld.h"
#include "transformation/TransformationController.h"
#include "ui/MenuUI.h"
#include "ui/WinUI.h"
#include "world/destructibles/FinalWall.h"
#include "world/finish/Finish.h"
#include "world/finish/FinishSegment.h"

namespace leveltest {
namespace {

class Duel : public DuelWorld {
protected:
    void Start(int level = 1) { StartDuelLevel(level); }
    // A tap (press and release) every six frames until done() holds; false after maxFrames.
    template <class F>
    bool TapUntil(F done, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; i += 6) {
            if (done()) return true;
            Down(0.5f, 0.4f);
            Frame();
            Up(0.5f, 0.4f);
            Frame(5);
        }
        return done();
    }
    ::HealthHandler* EnemyHealth() const { return Enemy()->CombatController()->HealthHandler(); }
    ::Finish* Line() const { return referee()->finish.Get(); }
    // Runs to the trigger without taps (the first one started the run) and until the duel has begun
    // on both sides.
    void RunIntoTheDuel() {
        Tap();
        ASSERT_TRUE(FrameUntil([this] { return states->CurrentState() == PlayerState::TapCombat; }, 3000));
        ASSERT_TRUE(FrameUntil([this] { return Enemy()->CombatController()->combatEnable; }, 200));
    }
};

TEST_F(Duel, TappingThroughLevelOneBeatsAndThrowsTheEnemyAndTheRewardFollowsTheFinish) {
    Start(1);
    const int coinsBefore = SLS::Data().Game.Coins.Value();
    ASSERT_TRUE(TapUntil([this] { return Ended(); }));
    const auto starts = Trace("combat_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["mode"], "TapCombat");
    EXPECT_EQ(starts[0]["enemyWin"], false) << "the runner that does not steer reaches its second form";
    const auto ends = Trace("combat_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["playerWin"], true);
    ASSERT_EQ(Trace("throw").size(), 1u);
    EXPECT_EQ(EnemyHealth()->Health(), 0);
    EXPECT_EQ(Trace("level_end")[0]["win"], true);

    const float multiplier = Line()->Multiplier();
    const auto steps = Trace("finish_multiplier");
    ASSERT_FALSE(steps.empty()) << "the thrown enemy passes segments";
    EXPECT_FLOAT_EQ(steps.back()["value"].get<float>(), multiplier);
    EXPECT_NEAR(multiplier, 1.0f + 0.2f * static_cast<float>(steps.size()), 1e-4f);
    const auto rewards = Trace("level_reward");
    ASSERT_EQ(rewards.size(), 1u);
    const int reward = static_cast<int>(10.0f * 1.0f * multiplier);
    EXPECT_EQ(rewards[0]["reward"].get<int>(), reward);
    // Pick-ups on the way add coins too; the reward is what the win screen credited on top.
    const auto credited = Trace("coins");
    ASSERT_FALSE(credited.empty());
    EXPECT_EQ(credited.back()["source"], "reward");
    EXPECT_EQ(credited.back()["change"].get<int>(), reward);
    const int coinsAfterReward = SLS::Data().Game.Coins.Value();
    EXPECT_GE(coinsAfterReward, coinsBefore + reward);

    // The win screen's continue button leads on; the saved level and coins follow.
    Ondrel::UI::WinUI* win = MenuUI::Instance()->WinUI();
    ASSERT_TRUE(FrameUntil(
        [win] { return win->continueButton && win->continueButton->gameObject().activeInHierarchy(); }, 600));
    win->OnContinueButtonClicked();
    ASSERT_TRUE(RunUntilLevelLoaded(2, 900));
    std::ifstream in(dataDir_ / "prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto prefs = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(prefs.is_discarded()) << text.str();
    ASSERT_TRUE(prefs.contains("Data"));
    const auto saved = nlohmann::json::parse(prefs["Data"].get<std::string>());
    EXPECT_EQ(saved["Game"]["Level"]["Value"], 2);
    EXPECT_EQ(saved["Game"]["Coins"]["Value"], coinsAfterReward);
}

// The form at the trigger decides the duel: at failTransformation the runner is sent to the lose
// place and loses whatever it taps; one form more stands on the duel place and wins by tapping.
TEST_F(Duel, AFormAtTheThresholdIsBoundToLoseAndOneMoreWins) {
    struct Case {
        int formAboveThreshold;
        bool wins;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.wins ? "one form more" : "at the threshold");
        TearDown();
        SetUp();
        Start(1);
        Tap();
        Frame(30);
        CombatTrigger* trigger = Find("TrackItems/Duel/CombatTrigger")->GetComponent<CombatTrigger>();
        ASSERT_NE(trigger, nullptr);
        player->TransformationController()->currentTransformIndex = trigger->failTransformation + c.formAboveThreshold;
        trigger->Interact(player);
        const CombatPlace* expected = c.wins ? trigger->playerCombatPlace.Get() : trigger->playerLosePlace.Get();
        EXPECT_EQ(states->CombatPlace(), expected);
        EXPECT_EQ(Enemy()->EnemyWin(), !c.wins);
        trigger->Interact(player);
        ASSERT_TRUE(TapUntil([this] { return Ended(); }, 3000));
        EXPECT_EQ(Trace("combat_start").size(), 1u) << "a fired trigger stays fired";
        EXPECT_EQ(Trace("level_end")[0]["win"], c.wins);
        bool displayShown = false;
        for (const auto& e : Trace("screen")) displayShown |= e["name"] == "CombatUI" && e["shown"] == true;
        EXPECT_EQ(displayShown, c.wins) << "a duel lost in advance shows no display";
        if (!c.wins) {
            EXPECT_EQ(EnemyHealth()->Health(), EnemyHealth()->maxHealth) << "unarmed taps deal nothing";
            EXPECT_EQ(player->CombatController()->HealthHandler()->Health(), 0);
            EXPECT_TRUE(Trace("throw").empty());
        }
    }
}

TEST_F(Duel, TapsLandInPairsWithAPauseAfterEachPair) {
    Start(1);
    RunIntoTheDuel();
    auto* taps = dynamic_cast<PlayerTapCombat*>(player->CombatController()->Behavior());
    ASSERT_NE(taps, nullptr);
    Frame(10);
    const auto press = [this] {
        Down(0.5f, 0.4f);
        Frame();
        Up(0.5f, 0.4f);
    };
    press();
    EXPECT_EQ(taps->attackCount, 1);
    Frame();
    press();  // two frames after the first: the pair is complete and the pause begins
    EXPECT_EQ(taps->attackCount, 0);
    EXPECT_FLOAT_EQ(taps->timer, taps->delayToNextAttack);
    Frame();
    press();  // 0.033 s into the 0.1 s pause: lost
    EXPECT_EQ(taps->attackCount, 0);
    Frame(4);
    press();  // 0.117 s after the pair: the next pair begins
    EXPECT_EQ(taps->attackCount, 1);
}

// With the enemy's health at or below one blow's damage the next tap is the heavy killing blow,
// which stops the tap meter; above it the tap is an ordinary attack.
TEST_F(Duel, TheKillingBlowIsHeavyWhenTheDamageReachesTheRemainingHealth) {
    struct Case {
        int overBlow;  // the enemy's health minus one blow's damage
        bool heavy;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{-10, true}}) {
        SCOPED_TRACE(c.overBlow);
        TearDown();
        SetUp();
        Start(1);
        RunIntoTheDuel();
        Frame(30);
        auto* taps = dynamic_cast<PlayerTapCombat*>(player->CombatController()->Behavior());
        ASSERT_NE(taps, nullptr);
        EnemyHealth()->health = taps->BlowDamage() + c.overBlow;
        sl::Animator* anim = player->PlayerAnimator()->Animator();
        ASSERT_NE(anim, nullptr);
        Down(0.5f, 0.4f);
        Frame();
        Up(0.5f, 0.4f);
        EXPECT_EQ(player->CombatController()->CombatStateEnable(), !c.heavy);
        EXPECT_TRUE(anim->GetBool(c.heavy ? "HeavyAttack" : "Attack") ||
                    anim->currentStateName() == (c.heavy ? "HeavyAttack" : "Attack") ||
                    anim->nextStateName() == (c.heavy ? "HeavyAttack" : "Attack"));
        if (c.heavy) {
            const float frozen = player->CombatController()->TapPower();
            // An enemy blow during the swing: the runner does not flinch out of its killing blow.
            player->CombatController()->HealthHandler()->TakeDamage(19);
            ASSERT_TRUE(FrameUntil([this] { return !Trace("throw").empty(); }, 120))
                << "the heavy blow lands from its clip";
            EXPECT_FLOAT_EQ(Enemy()->CombatController()->EndTapPower(), frozen) << "the power at the killing tap";
        }
    }
}

// Once one enemy blow is enough to kill the player, every enemy attack is followed 0.4 s later by
// the slow-motion moment.
TEST_F(Duel, AnEnemyAttackThatWillKillIsStressedBySlowMotion) {
    Start(1);
    RunIntoTheDuel();
    ::HealthHandler* health = player->CombatController()->HealthHandler();
    health->health = 19;
    auto* enemySide = dynamic_cast<EnemyTapCombat*>(Enemy()->CombatController()->CombatBehavior());
    ASSERT_NE(enemySide, nullptr);
    // An attack is made on the frame the rhythm's timer starts again.
    ASSERT_TRUE(FrameUntil([enemySide] { return enemySide->timer > 1.0f; }, 200));
    ASSERT_TRUE(FrameUntil([enemySide] { return enemySide->timer < 0.02f; }, 200));
    const long long attackFrame = FrameCount();
    ASSERT_TRUE(FrameUntil([this] { return !Trace("time_scale").empty(); }, 60));
    EXPECT_NEAR(static_cast<double>(FrameCount() - attackFrame), 24.0, 2.0) << "0.4 s after the attack";
    ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 600));
    EXPECT_EQ(Trace("level_end")[0]["win"], false);
    EXPECT_EQ(Trace("combat_end")[0]["playerWin"], false);
}

// The multiplier upgrade places the limit wall; the thrown enemy stops against it, having passed
// the segments before it, and the level is won with that multiplier.
TEST_F(Duel, TheLimitWallFollowsTheUpgradeAndStopsTheThrownEnemy) {
    Start(1);
    ::Finish* line = Line();
    ASSERT_NE(line, nullptr);
    const int last = static_cast<int>(line->segments.size()) - 1;
    for (const auto& [boost, segment] :
         std::vector<std::pair<float, int>>{{1.0f, 1}, {1.2f, 2}, {1.4f, 3}, {100.0f, last}}) {
        SLS::Data().Shop.MultiplierBoost.SetValue(boost);
        EXPECT_FLOAT_EQ(line->limitWall->position().z,
                        line->segments[static_cast<size_t>(segment)]->transform().position().z)
            << boost;
    }
    EXPECT_EQ(line->limitWallText->text, "x100.0");
    SLS::Data().Shop.MultiplierBoost.SetValue(1.0f);
    EXPECT_EQ(line->limitWallText->text, "x1.0");
    const float wallZ = line->limitWall->position().z;

    ASSERT_TRUE(TapUntil([this] { return Ended(); }));
    EXPECT_EQ(Trace("level_end")[0]["win"], true);
    EXPECT_EQ(Trace("finish_multiplier").size(), 2u) << "segments 0 and 1, before the wall";
    EXPECT_NEAR(line->Multiplier(), 1.4f, 1e-5f);
    EXPECT_LT(Enemy()->transform().position().z, wallZ) << "the throw stopped at the wall";
    EXPECT_EQ(Trace("level_reward")[0]["reward"].get<int>(), 14);
}

// Every REWARD purchase, bought one after another up to the maximum, moves the limit wall further
// down the row, and the highest value still has a segment of its own before the row's end.
TEST_F(Duel, EveryRewardPurchaseMovesTheLimitWall) {
    Start(1);
    ::Finish* line = Line();
    ASSERT_NE(line, nullptr);
    MetaStatsController* meta = MetaStatsController::Instance();
    ASSERT_NE(meta, nullptr);
    meta->MetaUI_Redraw();
    ASSERT_FLOAT_EQ(SLS::Data().Shop.MultiplierBoost.Value(), meta->startMultiplierBoost);
    float wallZ = line->limitWall->position().z;
    int purchases = 0;
    while (SLS::Data().Shop.MultiplierBoost.Value() < meta->maxMultiplierBoost) {
        SLS::Data().Game.Coins.SetValue(meta->maxCost);
        meta->MetaUI_Redraw();
        meta->MetaUI_MultiplierButtonPressed();
        ++purchases;
        ASSERT_LE(purchases, 100) << "the upgrade never reaches its maximum";
        const float z = line->limitWall->position().z;
        EXPECT_GT(z, wallZ) << "purchase " << purchases << " to x" << SLS::Data().Shop.MultiplierBoost.Value();
        wallZ = z;
    }
    EXPECT_EQ(purchases, 35);
    EXPECT_EQ(line->limitWallText->text, "x26.0");
    EXPECT_LT(wallZ, line->segments.back()->transform().position().z) << "x26.0 is not held at the row's end";
}

// A bigger titan strikes harder: the blow of the duel is the form's entry of the damage table, and
// the level's tap duel arms the weapons with it.
TEST_F(Duel, TheBlowGrowsWithTheFormTheDuelIsEnteredIn) {
    Start(1);
    RunIntoTheDuel();
    auto* taps = dynamic_cast<PlayerTapCombat*>(player->CombatController()->Behavior());
    ASSERT_NE(taps, nullptr);
    ASSERT_EQ(taps->formDamage.size(), 4u);
    const int form = player->TransformationController()->CurrentTransformIndex();
    EXPECT_EQ(taps->BlowDamage(), taps->formDamage[static_cast<size_t>(form - 1)]);
    for (size_t i = 1; i < taps->formDamage.size(); ++i) EXPECT_GT(taps->formDamage[i], taps->formDamage[i - 1]);
    struct Case {
        int form;
        int expected;
    };
    for (const Case& c : {Case{0, taps->damage}, Case{1, taps->formDamage[0]}, Case{4, taps->formDamage[3]},
                          Case{7, taps->formDamage[3]}}) {
        EXPECT_EQ(taps->DamageForForm(c.form), c.expected) << "form " << c.form;
    }
    const int before = EnemyHealth()->Health();
    Frame(30);
    Down(0.5f, 0.4f);
    Frame();
    Up(0.5f, 0.4f);
    ASSERT_TRUE(FrameUntil([&] { return EnemyHealth()->Health() < before; }, 120));
    EXPECT_EQ(before - EnemyHealth()->Health(), taps->BlowDamage());
}

// A finishing blow slows the game down; restarting the level in the middle of it gives the new
// attempt normal speed from its first frame on.
TEST_F(Duel, ALevelRestartedDuringASlowMotionHitStartsAtTimeScaleOne) {
    Start(1);
    RunIntoTheDuel();
    ASSERT_TRUE(TapUntil([this] { return world().time().timeScale() < 0.9f; }, 1200));
    GameC::Instance()->RestartLevel();
    const size_t loads = Trace("level_loaded").size();
    for (int i = 0; i < 600 && Trace("level_loaded").size() == loads; ++i) Frame();
    ASSERT_GT(Trace("level_loaded").size(), loads);
    for (int i = 0; i < 120; ++i) {
        ASSERT_FLOAT_EQ(world().time().timeScale(), 1.0f) << "frame " << i << " of the new attempt";
        Frame();
    }
}

}  // namespace
}  // namespace leveltest

namespace leveltest {
namespace {

class EveryDuel : public LevelWorld, public ::testing::WithParamInterface<int> {};

// Every level of the build list ends in a duel that a runner of a big enough form wins by tapping:
// the referee holds the enemy and the finish. The track's traps are not the subject here, so the
// runner starts a little before the trigger.
TEST_P(EveryDuel, EndsInADuelThatTappingWins) {
    ASSERT_TRUE(StartLevel(GetParam()));
    LevelManager* lm = referee();
    ASSERT_NE(lm->enemyController.Get(), nullptr);
    sl::GameObject* triggerObject = Find("TrackItems/Duel/CombatTrigger");
    ASSERT_NE(triggerObject, nullptr);
    const CombatTrigger* trigger = triggerObject->GetComponent<CombatTrigger>();
    ASSERT_NE(trigger, nullptr);
    // The other duel modes have no finish and their own end; they are played in their own tests.
    if (trigger->triggerState != PlayerState::TapCombat) GTEST_SKIP();
    ASSERT_NE(lm->finish.Get(), nullptr);
    PlayerController* player = Get<PlayerController>("Player");
    Tap();
    if (::TransformationController* forms = player->TransformationController()) {
        forms->currentTransformIndex = trigger->failTransformation + 1;
    }
    // Where a level has a form gate before the duel, the runner starts before the gate.
    FinalWall* gate = Get<FinalWall>("TrackItems/FinalWall");
    const float startZ = (gate ? gate->transform().position().z : triggerObject->transform().position().z) - 3.0f;
    const sl::Vec3 p = player->transform().position();
    player->transform().SetPosition({p.x, p.y, startZ});
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; i += 6) {
        Down(0.5f, 0.4f);
        Frame();
        Up(0.5f, 0.4f);
        Frame(5);
        ended = !Trace("level_end").empty();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(Trace("level_end")[0]["win"], true);
    EXPECT_EQ(Trace("combat_start")[0]["enemyWin"], false);
    EXPECT_GT(lm->finishMultiplier, 1.0f) << "the thrown enemy passed segments";
    if (gate) {
        EXPECT_FALSE(gate->solidDoor->activeSelf()) << "the gate before the duel is broken on the way";
        EXPECT_TRUE(Trace("deadly_obstacle").empty()) << "by a runner of the second form";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryDuel, ::testing::Range(1, 24), [](const ::testing::TestParamInfo<int>& info) {
    return "Level" + std::to_string(info.param);
});

}  // namespace
}  // namespace leveltest
