// The dodge duel, played on the real content (services scene with its screens and a generated
// dodge level): swipes get the runner out from under the hammer, taps strike the stunned and the
// knocked-down enemy, and the multiplier earned on it is the level's reward multiplier.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/CombatPlace.h"
#include "combat/CombatTrigger.h"
#include "combat/CombatUI.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyDodgeCombat.h"
#include "combat/HealthHandler.h"
#include "combat/PlayerCombatController.h"
#include "combat/PlayerDodgeCombat.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerStateHandler.h"
#include "tests/combat/DuelWorld.h"
#include "transformation/TransformationController.h"
#include "ui/MenuUI.h"

namespace leveltest {
namespace {

constexpr int kDodgeLevel = 3;

class DodgeDuel : public DuelWorld {
protected:
    void Start(int levelNumber = kDodgeLevel) { StartDuelLevel(levelNumber); }
    // Runs from the first touch to the trigger and until both sides of the duel have started.
    void RunIntoTheDuel() {
        // The runner arrives in a form that can win.
        CombatTrigger* trigger = SkipToTheTrigger();
        ASSERT_NE(trigger, nullptr);
        player->TransformationController()->currentTransformIndex = trigger->failTransformation + 1;
        ASSERT_TRUE(FrameUntil([this] { return states->CurrentState() == PlayerState::DodgeCombat; }, 3000));
        ASSERT_TRUE(FrameUntil([this] { return player->CombatController()->CombatStateEnable(); }, 200));
        ASSERT_TRUE(FrameUntil([this] { return Enemy()->CombatController()->combatEnable; }, 200));
        side = dynamic_cast<PlayerDodgeCombat*>(player->CombatController()->Behavior());
        rival = dynamic_cast<EnemyDodgeCombat*>(Enemy()->CombatController()->CombatBehavior());
        ASSERT_TRUE(side && rival);
    }
    void SwipeLeft() { Swipe(-0.25f, 0); }
    void SwipeRight() { Swipe(0.25f, 0); }
    // Away from the place the hammer aims at, towards the middle where there is no way further out.
    void DodgeAway() {
        const CombatPlace* at = side->CombatPlace();
        if (at->LeftSidePlace()) {
            SwipeLeft();
        } else {
            SwipeRight();
        }
    }
    ::HealthHandler* EnemyHealth() const { return Enemy()->CombatController()->HealthHandler(); }
    ::HealthHandler* PlayerHealth() const { return player->CombatController()->HealthHandler(); }
    CombatPlace* Place(const std::string& name) const { return Get<CombatPlace>("TrackItems/Duel/Place" + name); }
    // Dodges every hammer blow a few frames after it is aimed, until stop() holds.
    bool DodgeUntil(const std::function<bool()>& stop, int maxFrames = 3000) {
        size_t seen = Trace("hammer").size();
        for (int i = 0; i < maxFrames; ++i) {
            if (stop()) return true;
            if (Trace("hammer").size() > seen) {
                seen = Trace("hammer").size();
                Frame(8);
                DodgeAway();
                continue;
            }
            Frame();
        }
        return stop();
    }
    // A tap every `spacing` frames while the player may strike, until stop() holds.
    bool StrikeUntil(const std::function<bool()>& stop, int spacing, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; i += spacing) {
            if (stop()) return true;
            Tap();
            Frame(spacing - 2);
        }
        return stop();
    }

    // Dodges every blow and strikes through as many stuns as it takes, until the enemy is down.
    bool KnockDown() {
        return DodgeUntil([this] {
            if (rival->Stunned()) StrikeUntil([this] { return rival->knocked || !rival->Stunned(); }, 16, 200);
            return rival->knocked;
        });
    }

    PlayerDodgeCombat* side = nullptr;
    EnemyDodgeCombat* rival = nullptr;
};

TEST_F(DodgeDuel, ARunnerThatStandsStillIsHitByBothBlowsOfTheFirstSeriesAndLoses) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    EXPECT_EQ(Trace("combat_start")[0]["mode"], "DodgeCombat");
    EXPECT_EQ(Trace("combat_start")[0]["enemyWin"], false);
    EXPECT_FALSE(MenuUI::Instance()->CombatUI()->tooSmallView->gameObject().activeInHierarchy())
        << "a form that can win";
    ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 1200));
    EXPECT_EQ(Trace("level_end")[0]["win"], false);
    const auto hammers = Trace("hammer");
    ASSERT_EQ(hammers.size(), 2u);
    for (const auto& h : hammers) EXPECT_EQ(h["place"], "PlaceMiddle");
    const auto blows = Trace("hammer_blow");
    ASSERT_EQ(blows.size(), 2u);
    for (const auto& b : blows) EXPECT_EQ(b["hit"], true);
    EXPECT_EQ(PlayerHealth()->Health(), 0) << "two blows of 50";
    EXPECT_TRUE(Trace("dodge").empty());
    Frame(120);
    EXPECT_TRUE(Trace("stun").empty()) << "the victor is not stunned by the end of its last swing";
    EXPECT_FALSE(MenuUI::Instance()->CombatUI()->tapTutorialView->gameObject().activeSelf());
}

// Three blows on the knocked-down enemy and the killing one give 1 + 4 x 1.2; with none during
// the knockdown the killing blow alone gives 2.2. Blows on the merely stunned enemy count nothing.
TEST_F(DodgeDuel, TheMultiplierCountsTheBlowsOnTheKnockedDownEnemyAndPaysTheReward) {
    struct Case {
        int knockdownBlows;
        float multiplier;
    };
    for (const Case& c : {Case{3, 5.8f}, Case{0, 2.2f}}) {
        SCOPED_TRACE(c.knockdownBlows);
        TearDown();
        SetUp();
        Start();
        ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
        ASSERT_TRUE(DodgeUntil([this] { return rival->Stunned(); }));
        EXPECT_EQ(PlayerHealth()->Health(), PlayerHealth()->maxHealth) << "every blow was dodged";
        // Strikes while stunned, through as many stuns as it takes, until the enemy goes down.
        ASSERT_TRUE(DodgeUntil([this] {
            if (rival->Stunned()) StrikeUntil([this] { return rival->knocked || !rival->Stunned(); }, 16, 200);
            return rival->knocked;
        }));
        EXPECT_EQ(EnemyHealth()->Health(), 0);
        EXPECT_TRUE(Trace("combat_multiplier").empty()) << "the stunned enemy's blows raise nothing";
        // A kick is not cut short by the next one: one every 0.8 s.
        for (int i = 0; i < c.knockdownBlows; ++i) {
            Frame(46);
            Tap();
        }
        Frame(30);  // the last kick lands
        ASSERT_FALSE(rival->readyToDie) << "the blows fell within the knockdown time";
        EXPECT_EQ(Trace("combat_multiplier").size(), static_cast<size_t>(c.knockdownBlows));
        ASSERT_TRUE(FrameUntil([this] { return rival->readyToDie; }, 300));
        Frame(120);
        EXPECT_FALSE(Ended()) << "after the knockdown time the duel waits for the next blow";
        Tap();
        ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 200));
        EXPECT_EQ(Trace("level_end")[0]["win"], true);
        EXPECT_NEAR(player->CombatController()->Multiplier(), c.multiplier, 1e-4f);
        EXPECT_NEAR(Trace("combat_multiplier").back()["value"].get<float>(), c.multiplier, 1e-4f);
        EXPECT_NEAR(referee()->finishMultiplier, c.multiplier, 1e-4f)
            << "a level without finish pays the duel's multiplier";
        const auto rewards = Trace("level_reward");
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0]["reward"].get<int>(),
                  static_cast<int>(10.0f * kDodgeLevel * player->CombatController()->Multiplier()));
    }
}

// After the knockdown time the next kick is the last: a swipe made while it swings does not cut it
// short, whether it comes on the kick's next frame or a little later, and the duel ends won.
TEST_F(DodgeDuel, ASwipeRightAfterTheLastKickLeavesTheKickToEndTheDuel) {
    for (int gap : {0, 4}) {
        SCOPED_TRACE(gap);
        TearDown();
        SetUp();
        Start();
        ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
        ASSERT_TRUE(KnockDown());
        ASSERT_TRUE(FrameUntil([this] { return rival->readyToDie; }, 400));
        Frame(2);
        Tap();
        Frame(gap);
        const size_t dodges = Trace("dodge").size();
        SwipeLeft();
        EXPECT_EQ(Trace("dodge").size(), dodges) << "nothing to dodge while the enemy is down";
        ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 200));
        EXPECT_EQ(Trace("level_end")[0]["win"], true);
    }
}

// The knockdown's multiplier label writes its decimal mark one way, before and after the kicks.
TEST_F(DodgeDuel, TheMultiplierLabelKeepsOneDecimalMark) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_TRUE(KnockDown());
    const sl::Text* label = MenuUI::Instance()->CombatUI()->multiplierTxt.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "x1.0");
    Frame(20);
    Tap();
    ASSERT_TRUE(FrameUntil([this] { return !Trace("combat_multiplier").empty(); }, 120));
    EXPECT_EQ(label->GetText(), "x2.2");
}

// The place counts the moment the swipe is made: a jump still in the air when the blow falls
// has dodged it.
TEST_F(DodgeDuel, ASwipeAfterTheAimSavesTheRunnerBeforeTheJumpHasLanded) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_TRUE(FrameUntil([this] { return !Trace("hammer").empty(); }, 200));
    const long long aimed = FrameCount();
    // The blow falls about 1 s after the aim; the swipe comes 0.7 s after it.
    Frame(40);
    SwipeLeft();
    ASSERT_EQ(Trace("dodge").size(), 1u);
    EXPECT_EQ(side->CombatPlace(), Place("Left"));
    ASSERT_TRUE(FrameUntil([this] { return !Trace("hammer_blow").empty(); }, 120));
    const long long struck = FrameCount();
    EXPECT_FALSE(side->dodgeEnable) << "the jump is still under way";
    EXPECT_LT(struck - aimed, 42 + 30) << "the blow fell before the jump could land";
    EXPECT_EQ(Trace("hammer_blow")[0]["hit"], false);
    EXPECT_EQ(PlayerHealth()->Health(), PlayerHealth()->maxHealth);
    ASSERT_TRUE(FrameUntil([this] { return side->dodgeEnable; }, 60));
    EXPECT_NEAR(player->transform().position().x, Place("Left")->Position().x, 1e-3f);
}

// A swipe while a jump is under way, or while the enemy is stunned, does nothing.
TEST_F(DodgeDuel, SwipesDuringAJumpOrAStunAreIgnored) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    SwipeLeft();
    ASSERT_EQ(Trace("dodge").size(), 1u);
    SwipeRight();  // 3 frames into a 30-frame jump
    EXPECT_EQ(Trace("dodge").size(), 1u);
    EXPECT_EQ(side->CombatPlace(), Place("Left"));
    ASSERT_TRUE(DodgeUntil([this] { return rival->Stunned(); }));
    const size_t dodges = Trace("dodge").size();
    CombatPlace* at = side->CombatPlace();
    Frame(20);
    SwipeRight();
    SwipeLeft();
    EXPECT_EQ(Trace("dodge").size(), dodges);
    EXPECT_EQ(side->CombatPlace(), at);
    MenuUI* menu = MenuUI::Instance();
    EXPECT_TRUE(menu->CombatUI()->tapTutorialView->gameObject().activeSelf()) << "the stun asks for taps";
    EXPECT_FALSE(menu->CombatUI()->swipeTutorialView->gameObject().activeSelf());
}

// Towards a side without a neighbour, and up or down, the runner jumps on its place: the jump
// plays, lands where it started, and a blow aimed there still lands.
TEST_F(DodgeDuel, ASwipeWithNowhereToGoJumpsOnTheSpotAndDoesNotDodge) {
    struct Case {
        float dx, dy;
        const char* from;
    };
    for (const Case& c :
         {Case{-0.25f, 0, "Left"}, Case{0.25f, 0, "Right"}, Case{0, 0.25f, "Middle"}, Case{0, -0.25f, "Middle"}}) {
        SCOPED_TRACE(std::string(c.from) + (c.dy > 0 ? " up" : c.dy < 0 ? " down" : " sideways"));
        TearDown();
        SetUp();
        Start();
        ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
        if (std::string(c.from) == "Left") SwipeLeft();
        if (std::string(c.from) == "Right") SwipeRight();
        ASSERT_TRUE(FrameUntil([this] { return side->dodgeEnable; }, 60));
        ASSERT_EQ(side->CombatPlace(), Place(c.from));
        const sl::Vec3 before = player->transform().position();
        const size_t aims = Trace("hammer").size();
        // Wait for a fresh aim at this place, then try to get away.
        ASSERT_TRUE(FrameUntil([this, aims] { return Trace("hammer").size() > aims; }, 200));
        Frame(8);
        const size_t dodges = Trace("dodge").size();
        Swipe(c.dx, c.dy);
        ASSERT_EQ(Trace("dodge").size(), dodges + 1) << "the jump is made";
        EXPECT_EQ(Trace("dodge").back()["place"], std::string("Place") + c.from);
        EXPECT_FALSE(side->dodgeEnable) << "a jump is under way";
        sl::Animator* anim = player->PlayerAnimator()->Animator();
        EXPECT_TRUE(anim->currentStateName() == "Jump" || anim->nextStateName() == "Jump" || anim->GetBool("Jump"));
        ASSERT_TRUE(FrameUntil([this] { return side->dodgeEnable; }, 60));
        EXPECT_NEAR(player->transform().position().x, before.x, 1e-3f);
        EXPECT_NEAR(player->transform().position().z, before.z, 1e-3f);
        ASSERT_TRUE(FrameUntil([this, aims] { return Trace("hammer_blow").size() > aims; }, 120));
        EXPECT_EQ(Trace("hammer_blow").back()["hit"], true);
        EXPECT_LT(PlayerHealth()->Health(), PlayerHealth()->maxHealth);
    }
}

// An enemy that wakes from a stun without being knocked down strikes again 1 s later, with one
// attack more in its series.
TEST_F(DodgeDuel, AStunWithoutKnockdownLengthensTheNextSeriesByOneAttack) {
    Start();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_TRUE(DodgeUntil([this] { return rival->Stunned(); }));
    EXPECT_EQ(Trace("hammer").size(), 2u);
    ASSERT_TRUE(FrameUntil([this] { return !Trace("stun_over").empty(); }, 200));
    EXPECT_FALSE(side->AttackEnable()) << "the runner dodges again";
    const long long woke = Trace("stun_over")[0]["frame"].get<long long>();
    ASSERT_TRUE(DodgeUntil([this] { return Trace("stun").size() == 2; }));
    const auto hammers = Trace("hammer");
    ASSERT_EQ(hammers.size(), 5u) << "a series of two, then a series of three";
    EXPECT_EQ(hammers[2]["count"], 1);
    EXPECT_EQ(hammers[4]["count"], 3);
    EXPECT_NEAR(static_cast<double>(hammers[2]["frame"].get<long long>() - woke), 60.0, 2.0) << "1 s after waking";
    EXPECT_EQ(PlayerHealth()->Health(), PlayerHealth()->maxHealth);
}

// A runner too small at the trigger: no display, no dodging, and the enemy's jump attack kills.
TEST_F(DodgeDuel, ADuelLostInAdvanceShowsNothingIgnoresSwipesAndTheJumpAttackKills) {
    Start();
    Tap();
    Frame(30);
    CombatTrigger* trigger = Get<CombatTrigger>("TrackItems/Duel/CombatTrigger");
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->triggerState, PlayerState::DodgeCombat);
    player->TransformationController()->currentTransformIndex = trigger->failTransformation;
    const sl::Transform* warning = MenuUI::Instance()->CombatUI()->tooSmallView.Get();
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->gameObject().activeInHierarchy());
    trigger->Interact(player);
    EXPECT_TRUE(warning->gameObject().activeInHierarchy()) << "told at the trigger, before the duel";
    ASSERT_TRUE(FrameUntil([this] { return player->CombatController()->CombatStateEnable(); }, 200));
    SwipeLeft();
    Tap();
    ASSERT_TRUE(FrameUntil([this] { return Ended(); }, 600));
    Frame(30);
    EXPECT_FALSE(warning->gameObject().activeInHierarchy()) << "gone once the duel is decided";
    EXPECT_EQ(Trace("level_end")[0]["win"], false);
    EXPECT_TRUE(Trace("dodge").empty());
    EXPECT_TRUE(Trace("hammer").empty()) << "the jump attack, not the hammer";
    EXPECT_EQ(PlayerHealth()->Health(), 0);
    EXPECT_EQ(EnemyHealth()->Health(), EnemyHealth()->maxHealth);
    for (const auto& e : Trace("screen")) EXPECT_FALSE(e["name"] == "CombatUI" && e["shown"] == true);
}

class EveryDodgeDuel : public DodgeDuel, public ::testing::WithParamInterface<int> {};

// Every dodge level can be won by a runner that dodges each blow and strikes whenever it may; the
// level has no finish, so the reward multiplier is the duel's.
TEST_P(EveryDodgeDuel, IsWonByDodgingAndStriking) {
    Start(GetParam());
    EXPECT_EQ(referee()->finish.Get(), nullptr);
    ASSERT_NO_FATAL_FAILURE(RunIntoTheDuel());
    ASSERT_TRUE(DodgeUntil(
        [this] {
            if (side->AttackEnable()) StrikeUntil([this] { return Ended() || !side->AttackEnable(); }, 48, 900);
            return Ended();
        },
        6000));
    EXPECT_EQ(Trace("level_end")[0]["win"], true);
    EXPECT_EQ(PlayerHealth()->Health(), PlayerHealth()->maxHealth);
    EXPECT_GT(referee()->finishMultiplier, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryDodgeDuel, ::testing::Values(3, 7, 11, 15, 19),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace leveltest
