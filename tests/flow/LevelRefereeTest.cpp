// The level referee on the real level scenes: first touch, death and revival, the one end report.
#include <gtest/gtest.h>

#include "combat/CombatPlace.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/PlayerCombatController.h"
#include "flow/Tutorial.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "player/FKOffsetHandler.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerRotateHandler.h"
#include "player/PlayerStateHandler.h"
#include "tests/core/level/LevelTestWorld.h"
#include "transformation/Transformation.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationProgressBar.h"
#include "transformation/TransformationSettings.h"
#include "world/finish/Finish.h"

namespace leveltest {
namespace {

// Checks how the referee moves the runner between states and when it reports a level's end, on
// real level scenes behind the code-built services. Tests either play, with taps and trigger
// boxes, or call the referee directly between frames, then compare the runner's state with the
// trace, whose frame numbers pin delays to the exact frame. Most work on level 1 with pointers
// that SetUp takes from the loaded scene. A second, parameterised fixture then puts every level
// from 1 to 23 through the same start, run and steer.
class LevelReferee : public LevelWorld {
protected:
    // Two tests call this again after TearDown to get a fresh world for each case, so everything
    // taken from the scene has to be fetched here and not just once. There is no wait for a
    // loading cover, since the code-built services scene creates no loading screen.
    void SetUp() override {
        LevelWorld::SetUp();
        ASSERT_TRUE(StartLevel(1));
        player = Find("Player");
        ASSERT_NE(player, nullptr);
        controller = player->GetComponent<PlayerController>();
        states = player->GetComponent<PlayerStateHandler>();
        ASSERT_TRUE(controller && states && referee());
    }

    // A trap across the whole track at this distance ahead of the start line.
    TestDeadlyObstacle* PlaceObstacle(float z) {
        sl::GameObject& o = level().CreateGameObject("TestObstacle");
        // Centred at y = 1 with height 2, the box reaches from the ground to 2. Its depth of 1
        // puts the front face half a unit before z, so an obstacle at 20 begins at 19.5.
        o.transform().SetPosition({0, 1, z});
        o.AddComponent<sl::BoxCollider>().SetSize({6, 2, 1});
        // As a trigger it reports the runner's entry through OnTriggerEnter and does not block the
        // way, so a revived runner can go on through it.
        o.GetComponent<sl::BoxCollider>()->SetIsTrigger(true);
        return &o.AddComponent<TestDeadlyObstacle>();
    }
    // Runs until the runner is in the state, at most the given frames; the frame it got there.
    long long RunUntilState(PlayerState state, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && states->CurrentState() != state; ++i) Frame();
        // -1 means the frames ran out; callers check for a value above 0. If the state already
        // held, no frame is run and the present count comes back.
        return states->CurrentState() == state ? FrameCount() : -1;
    }
    // Counts entries into a state, not frames spent in it: standing in Tutorial for 90 frames
    // leaves a single event.
    int CountStates(const std::string& name) const {
        int n = 0;
        for (const auto& e : Trace("player_state")) n += e["state"] == name;
        return n;
    }

    // These three point into the loaded level scene, which owns them, and are stale once the world
    // is torn down.
    sl::GameObject* player = nullptr;
    PlayerController* controller = nullptr;
    PlayerStateHandler* states = nullptr;
};

TEST_F(LevelReferee, LevelStartsStandingInTheStartState) {
    EXPECT_EQ(states->CurrentState(), PlayerState::Tutorial);
    EXPECT_EQ(states->Player(), controller);
    // One and a half seconds without input, enough for any drift or self-start to show in the
    // exact position check below.
    Frame(90);
    EXPECT_EQ(player->transform().position(), sl::Vec3(0, 0, 0));
    const auto traced = Trace("player_state");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["state"], "Tutorial");
}

TEST_F(LevelReferee, FirstPressStartsTheRunAtTheFormsSpeedAndLaterPressesChangeNothing) {
    Frame(10);
    Tap();
    ASSERT_EQ(states->CurrentState(), PlayerState::Running);
    EXPECT_EQ(Get<Tutorial>("Level")->CurrentPhase(), TutorialPhase::None);
    const float speed = controller->MoveHandler()->ForwardSpeed();
    EXPECT_FLOAT_EQ(speed, controller->TransformationController()->Settings()->Find(1)->Speed)
        << "the first form's speed";
    // Measured after the tap, so the two frames of the press and release don't count towards the
    // distance.
    const float z0 = player->transform().position().z;
    Frame(60);
    // 60 frames of 1/60 s make one second, so the distance covered equals the speed.
    EXPECT_NEAR(player->transform().position().z - z0, speed, 1e-3f);
    // Taps at x = 0.3, 0.4, 0.5 and 0.6, so a press that restarted or changed the state at any of
    // these places would add an event.
    for (int i = 0; i < 4; ++i) {
        Tap(0.3f + 0.1f * static_cast<float>(i), 0.6f);
        Frame(5);
    }
    EXPECT_EQ(states->CurrentState(), PlayerState::Running);
    EXPECT_EQ(CountStates("Running"), 1);
    // The start state and the one change to Running; a third event would mean that a later press
    // had caused a change.
    EXPECT_EQ(Trace("player_state").size(), 2u);
}

TEST_F(LevelReferee, InTheStartStateADragMovesTurnsAndLeansNothing) {
    // The drag starts on a button above the touch surface, so the level's start phase never hears it
    // while the player's own input reader sees the whole drag.
    std::string error;
    ASSERT_NE(sl::SceneLoader(world()).Instantiate(
                  level(), std::string(STOMPLINE_FIXTURES_DIR) + "/level/OverlayButton.json", nullptr, &error),
              nullptr)
        << error;
    // Turning is applied to this body transform, so the player's own transform would not reveal
    // it.
    sl::Transform* body = controller->RotateHandler()->player.Get();
    ASSERT_NE(body, nullptr);
    Down(0.5f, 0.2f);
    Frame();
    // Drags from (0.5, 0.2) to (0.95, 0.5) in 30 steps with a frame after each, so the reader sees
    // a continuous movement and not one jump.
    for (int i = 1; i <= 30; ++i) {
        MoveTo(0.5f + 0.015f * static_cast<float>(i), 0.2f + 0.01f * static_cast<float>(i));
        Frame();
    }
    // Then back across nearly the whole width, from 0.95 to 0.05, so that both directions are
    // tried.
    for (int i = 1; i <= 30; ++i) {
        MoveTo(0.95f - 0.03f * static_cast<float>(i), 0.5f);
        Frame();
    }
    Up(0.05f, 0.5f);
    Frame(5);
    EXPECT_EQ(states->CurrentState(), PlayerState::Tutorial);
    EXPECT_EQ(player->transform().position(), sl::Vec3(0, 0, 0));
    EXPECT_NEAR(body->localEulerAngles().y, 0.0f, 1e-4f);
    EXPECT_EQ(controller->FkOffsetHandler()->CurrentOffset(), sl::Vec3(0.0f));
    // The lack of movement could have other causes, so the animator flag and the three
    // availability switches are checked as well.
    EXPECT_FALSE(controller->PlayerAnimator()->Animator()->GetBool("IsMove"));
    EXPECT_FALSE(controller->MoveHandler()->MovingAvailable());
    EXPECT_FALSE(controller->RotateHandler()->RotatingAvailable());
    EXPECT_FALSE(controller->FkOffsetHandler()->OffsetAvailable());
}

TEST_F(LevelReferee, FirstDeathOffersTheRevivalAfterOneSecondAndASecondDeathLosesTheLevel) {
    // The second box has to lie beyond the stretch run after the revival, or the second death
    // would come before the check that the runner moves again.
    PlaceObstacle(20);
    PlaceObstacle(45);
    Tap();
    const long long died = RunUntilState(PlayerState::Death);
    ASSERT_GT(died, 0);
    ASSERT_EQ(Trace("deadly_obstacle").size(), 1u);
    // The delay is counted from the frame in the trace event, since RunUntilState returns the
    // frame counter after that frame has already run.
    const long long deathFrame = Trace("deadly_obstacle")[0]["frame"].get<long long>();
    EXPECT_FALSE(controller->PlayerAnimator()->Animator()->GetBool("IsMove"));
    const float zDead = player->transform().position().z;
    // Stops one frame short of the second, so that the next single frame must bring the offer: a
    // death in frame 200 is offered in 260, not in 259.
    Frame(59);
    EXPECT_TRUE(Trace("revive_offered").empty()) << "offered before a second of game time";
    EXPECT_FALSE(referee()->RevivalOffered());
    Frame();
    const auto offered = Trace("revive_offered");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]["frame"].get<long long>(), deathFrame + 60);
    EXPECT_TRUE(referee()->RevivalOffered());
    EXPECT_NEAR(player->transform().position().z, zDead, 1e-4f) << "the dead runner lies still";

    referee()->Revive();  // what the revive screen does after its advert
    EXPECT_EQ(states->CurrentState(), PlayerState::Revive);
    EXPECT_EQ(Trace("revive").size(), 1u);
    // Half a second; moving more than 3 units in it rules out a revival that only changes the
    // state.
    Frame(30);
    EXPECT_GT(player->transform().position().z, zDead + 3.0f) << "revived runner runs again";

    const long long diedAgain = RunUntilState(PlayerState::Death);
    ASSERT_GT(diedAgain, 0);
    ASSERT_EQ(Trace("deadly_obstacle").size(), 2u);
    const long long secondDeathFrame = Trace("deadly_obstacle")[1]["frame"].get<long long>();
    Frame(59);
    EXPECT_TRUE(Trace("level_end").empty()) << "reported before the lose delay";
    // One frame for the due report and one to spare; the exact frame is checked from the event
    // below.
    Frame(2);
    const auto ends = Trace("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["win"], false);
    EXPECT_EQ(ends[0]["frame"].get<long long>(), secondDeathFrame + 60);
    EXPECT_EQ(Trace("revive_offered").size(), 1u) << "one revival offer per level";
    EXPECT_FALSE(referee()->RevivalOffered()) << "the end clears the offer";

    // One end without the delay and one with it, both after the level is decided. The 120 frames
    // are twice the delay, so a late report from either would have appeared.
    referee()->EndLevel(true, false);
    referee()->EndLevel(false, true);
    Frame(120);
    EXPECT_EQ(Trace("level_end").size(), 1u);
}

TEST_F(LevelReferee, OnlyTheFirstEndOfALevelIsReported) {
    int reports = 0;
    bool reportedWin = false;
    // The handler captures two locals by reference, so it must be removed before this test
    // returns. The subscription is keyed by this fixture.
    GameC::Instance()->OnLevelEnd.Subscribe(this, [&](bool win) {
        ++reports;
        reportedWin = win;
    });
    Tap();
    referee()->EndLevel(true, false);
    // Contradicts the win just given, so reportedWin shows which of the two calls counted, not
    // only that one report was made.
    referee()->EndLevel(false, false);
    Frame();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(reportedWin);
    referee()->EndLevel(false, true);
    // Sent after the end while the runner is still Running, a state in which a hit would otherwise
    // kill.
    referee()->DeadlyObstacleTriggered();
    Frame(120);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(states->CurrentState(), PlayerState::Running) << "a decided level kills nobody";
    // The checks above are EXPECTs, which carry on after a failure, so this is reached even when
    // one of them fails.
    GameC::Instance()->OnLevelEnd.Unsubscribe(this);
}

TEST_F(LevelReferee, WinDelayAndMultiplierComeFromTheFinishOrElseFromTheDuel) {
    struct Case {
        bool withFinish;
        float finishValue;
        float combatValue;
        float expected;
    };
    // The duel's value is 4.0 in both cases. With a finish 2.6 must win over it, which shows
    // precedence; without one 4.0 must come through.
    for (const Case& c : {Case{true, 2.6f, 4.0f, 2.6f}, Case{false, 0.0f, 4.0f, 4.0f}}) {
        SCOPED_TRACE(c.withFinish ? "with finish" : "without finish");
        // A level reports its end only once, so each case needs a world of its own. The framework
        // has already run SetUp before the body, hence the TearDown first.
        TearDown();
        SetUp();
        if (c.withFinish) {
            Finish& line = level().CreateGameObject("TestFinish").AddComponent<Finish>();
            // Set by hand in place of a runner crossing the line.
            line.triggeredMultiplier = c.finishValue;
            referee()->finish.Reset(&line);
        } else {
            referee()->finish.Reset();  // a level that ends with its duel
        }
        controller->CombatController()->SetMultiplier(c.combatValue);
        const long long next = FrameCount();  // the frame about to run
        referee()->EndLevel(true, true);
        Frame(61);
        const auto ends = Trace("level_end");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0]["win"], true);
        // The call comes between frames, so the frame about to run already counts: with next = 100
        // the end falls in frame 159. A death inside frame 100 is followed up in frame 160.
        EXPECT_EQ(ends[0]["frame"].get<long long>(), next + 59) << "in the 60th frame: one second of game time";
        EXPECT_FLOAT_EQ(referee()->finishMultiplier, c.expected);
    }
}

TEST_F(LevelReferee, ADeathWhileDeadOrARevivalOfTheLivingChangesNothing) {
    Tap();
    // Running is not Death, so this must leave neither a state change nor a revive event.
    referee()->Revive();
    EXPECT_EQ(states->CurrentState(), PlayerState::Running);
    EXPECT_TRUE(Trace("revive").empty());
    referee()->DeadlyObstacleTriggered();
    // Called twice with no frame between, as when two traps are touched at once. If the second
    // call counted as a second death, the level would be lost instead of offering a revival.
    referee()->DeadlyObstacleTriggered();
    Frame(61);
    EXPECT_EQ(Trace("deadly_obstacle").size(), 1u);
    EXPECT_EQ(Trace("revive_offered").size(), 1u);
    EXPECT_EQ(CountStates("Death"), 1);
    EXPECT_TRUE(Trace("level_end").empty());
}

// Entering a duel: the runner walks in a straight line onto its place in exactly the state's enter
// time, and the player's side of the duel starts only on arrival.
TEST_F(LevelReferee, EnteringADuelWalksLinearlyOntoThePlaceAndStartsOnArrival) {
    struct Case {
        PlayerState state;
        float enterTime;
        bool requiredTransformation;
    };
    // The enter times give 42, 30 and 60 frames. Only the middle case asks for no transformation,
    // and it is the one where both fighters must be told that the enemy wins.
    for (const Case& c : {Case{PlayerState::TapCombat, 0.7f, true}, Case{PlayerState::DodgeCombat, 0.5f, false},
                          Case{PlayerState::BonusCombat, 1.0f, true}}) {
        SCOPED_TRACE(PlayerStateName(c.state));
        TearDown();
        SetUp();
        sl::GameObject& enemyObject = level().CreateGameObject("TestEnemy");
        EnemyController& enemy = enemyObject.AddComponent<EnemyController>();
        EnemyCombatController& enemySide = enemyObject.AddComponent<EnemyCombatController>();
        // Links that are wired by hand here: enemy to its combat side, and referee to enemy. Both
        // must stand before CombatTriggered, which passes the duel on to them.
        enemy.enemyCombatController.Reset(&enemySide);
        referee()->enemyController.Reset(&enemy);
        sl::GameObject& camera = level().CreateGameObject("TestDuelCamera");
        camera.AddComponent<sl::VirtualCamera>();
        // Starts switched off, so that finding it active later proves the referee turned it on.
        camera.SetActive(false);
        sl::GameObject& playerSpot = level().CreateGameObject("TestPlayerPlace");
        // Off the middle line, so the walk has to change x as well as z.
        playerSpot.transform().SetPosition({1.5f, 0, 30});
        CombatPlace& playerPlace = playerSpot.AddComponent<CombatPlace>();
        sl::GameObject& enemySpot = level().CreateGameObject("TestEnemyPlace");
        enemySpot.transform().SetPosition({0, 0, 36});
        CombatPlace& enemyPlace = enemySpot.AddComponent<CombatPlace>();
        Tap();
        Frame(30);
        TransformationProgressBar* bar = controller->TransformationController()->ProgressBar();
        ASSERT_NE(bar, nullptr);
        // Seen shown before the duel, or the later check that it is hidden would prove nothing.
        EXPECT_TRUE(bar->shown()) << "the bar rides over the runner";

        // No frame runs between this call and the walking loop, so all the checks in between hold
        // for what the call itself did.
        referee()->CombatTriggered(c.state, &camera, &playerPlace, &enemyPlace, c.requiredTransformation);
        // The walk's starting point, read before the next frame can move the runner.
        const sl::Vec3 from = player->transform().position();
        const sl::Vec3 to = playerPlace.Position();
        PlayerCombatController* fighter = controller->CombatController();
        EXPECT_EQ(states->CurrentState(), c.state);
        EXPECT_EQ(states->CombatPlace(), &playerPlace);
        EXPECT_TRUE(camera.activeSelf()) << "the duel's camera goes live";
        EXPECT_FALSE(bar->shown()) << "no bar in a duel";
        EXPECT_TRUE(enemy.InCombat());
        EXPECT_EQ(enemy.Place(), &enemyPlace);
        EXPECT_EQ(enemy.EnemyWin(), !c.requiredTransformation);
        EXPECT_TRUE(fighter->Prepared());
        EXPECT_EQ(fighter->enemyWin, !c.requiredTransformation);
        EXPECT_EQ(fighter->Place(), &playerPlace);
        EXPECT_FALSE(controller->MoveHandler()->MovingAvailable());
        // The walking animation plays although the move handler is switched off: the walk belongs
        // to the duel state, not to normal running.
        EXPECT_TRUE(controller->PlayerAnimator()->Animator()->GetBool("IsMove")) << "walks onto the place";

        // Adding a half before the cut rounds to the nearest whole frame, so a product that lands
        // just under 42 does not become 41.
        const int frames = static_cast<int>(c.enterTime * 60.0f + 0.5f);
        // After frame i the runner must have covered i / frames of the way: with 42 frames,
        // exactly half after the 21st. The last frame is left out, because arrival also starts the
        // fight.
        for (int i = 1; i < frames; ++i) {
            Frame();
            const float f = static_cast<float>(i) / static_cast<float>(frames);
            const sl::Vec3 p = player->transform().position();
            EXPECT_NEAR(p.x, from.x + (to.x - from.x) * f, 1e-3f) << "frame " << i;
            EXPECT_NEAR(p.z, from.z + (to.z - from.z) * f, 1e-3f) << "frame " << i;
            EXPECT_FALSE(fighter->CombatStateEnable()) << "started before arrival, frame " << i;
        }
        Frame();
        EXPECT_NEAR(glm::length(player->transform().position() - to), 0.0f, 1e-4f);
        EXPECT_TRUE(fighter->CombatStateEnable()) << "not started on arrival";
        Frame(30);
        EXPECT_NEAR(glm::length(player->transform().position() - to), 0.0f, 1e-4f) << "stays on its place";

        // One call has to close both sides: the fighter stops and the enemy's side receives the
        // result together with the fighter's tap power.
        referee()->CombatComplete(true);
        EXPECT_FALSE(fighter->CombatStateEnable());
        EXPECT_TRUE(enemySide.Ended());
        EXPECT_TRUE(enemySide.PlayerWon());
        EXPECT_FLOAT_EQ(enemySide.EndTapPower(), fighter->TapPower());
        EXPECT_FLOAT_EQ(enemySide.EndPowerBoost(), 1.0f);
    }
}

}  // namespace
}  // namespace leveltest

namespace leveltest {
namespace {

// LevelWorld is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EveryLevel : public LevelWorld, public ::testing::WithParamInterface<int> {};

// Each generated level waits for the touch, then runs at its speed along the track, steers, and
// holds its kind of play consistently between the referee and the runner.
TEST_P(EveryLevel, StartsStandingAndRunsAtTheFirstTouch) {
    ASSERT_TRUE(StartLevel(GetParam()));
    LevelManager* lm = referee();
    ASSERT_NE(lm, nullptr);
    PlayerController* controller = Get<PlayerController>("Player");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(lm->playerController.Get(), controller);
    ASSERT_NE(lm->stateHandler.Get(), nullptr);
    EXPECT_EQ(lm->HumanGameplay(), controller->MoveHandler()->humanGameplay);
    // Levels 4, 8, 12, 16 and 20 are the human ones. They have no TransformationController, so
    // code working on all levels must expect null there.
    EXPECT_EQ(lm->HumanGameplay(), GetParam() % 4 == 0);
    EXPECT_EQ(controller->TransformationController() == nullptr, lm->HumanGameplay()) << "titan levels carry the forms";
    EXPECT_EQ(lm->stateHandler->CurrentState(), PlayerState::Tutorial);
    Frame(20);
    sl::GameObject* player = Find("Player");
    EXPECT_EQ(player->transform().position(), sl::Vec3(0, 0, 0));
    // Press, move and release with a frame after the first two, so the touch that starts the run
    // also steers it.
    Down(0.5f, 0.4f);
    Frame();
    MoveTo(0.55f, 0.4f);
    Frame();
    Up(0.55f, 0.4f);
    Frame(59);
    EXPECT_EQ(lm->stateHandler->CurrentState(), PlayerState::Running);
    const sl::Vec3 p = player->transform().position();
    // 61 frames have run since the press: one after it, one after the move and 59 after the
    // release. A speed of 6 would give 6.1.
    EXPECT_NEAR(p.z, controller->MoveHandler()->ForwardSpeed() * 61.0f / 60.0f, 0.05f);
    EXPECT_NEAR(p.x, 0.5f, 1e-3f) << "a twentieth of the screen moves the steering by a tenth of the 5 m track";
    EXPECT_NEAR(p.y, 0.0f, 0.01f) << "on the ground";
}

// The end of Range is exclusive, so this covers levels 1 to 23. StartLevel uses the number both as
// the saved level and as the build index it waits for, so the two must agree.
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 24));

}  // namespace
}  // namespace leveltest
