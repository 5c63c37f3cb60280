/*
 * Runs the player's animation layer in a headless world at 60 frames per second and checks it
 * against the shipped controller asset. A test calls a PlayerAnimator method, which sets a flag,
 * trigger or float on the Animator. The test then ticks frames until the state machine, clip
 * markers, particles or sounds answer. Clip markers are seen through the ActionHandler's
 * completion event and the step probe on the model. The fixture loads a fresh scene for each test.
 * Trigger checks made right after a call run no frame in between, because the state machine may
 * use a trigger up on the next tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PlayerTestWorld.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "player/ActionHandler.h"
#include "player/PlayerAnimator.h"

using namespace playertest;

namespace {

// The run track's player: PlayerAnimator on the root, the model with its Animator on
// animators/Player.json, the ActionHandler and a probe for the footstep markers.
class PlayerAnimation : public PlayerWorld {
protected:
    // A fatal failure here keeps the test body from running, so the tests use the four pointers
    // without checking them again.
    void SetUp() override {
        ASSERT_NE(Load("run_track.json"), nullptr);
        // With the driver left on, its input step could change the running state behind the tests,
        // which set it themselves.
        Find<PlayerTestDriver>("Player")->active = false;
        player = Find<PlayerAnimator>("Player");
        animator = Find<sl::Animator>("Player/Body/Model");
        actions = Find<ActionHandler>("Player/Body/Model");
        steps = Find<PlayerTestStepProbe>("Player/Body/Model");
        ASSERT_TRUE(player && animator && actions && steps);
        ASSERT_NE(animator->controllerAsset(), nullptr);
        Frame();
    }
    // Frames until the animator plays the state (not in a cross-fade into it); false after limit.
    bool FramesUntilState(const std::string& state, int limit = 30) {
        // The state is checked before each tick, so a state already playing returns true without
        // moving time on. After the limit only the name is compared, so a state still blending at
        // that point also passes.
        for (int i = 0; i < limit; ++i) {
            if (animator->currentStateName() == state && !animator->IsInTransition()) return true;
            Frame();
        }
        return animator->currentStateName() == state;
    }

    // The scene owns these components; the pointers are good only as long as the loaded scene.
    PlayerAnimator* player = nullptr;
    sl::Animator* animator = nullptr;
    ActionHandler* actions = nullptr;
    PlayerTestStepProbe* steps = nullptr;
};

TEST_F(PlayerAnimation, TheControllerHasEveryParameterTheAnimatorDriverSets) {
    const sl::AnimatorController& c = *animator->controllerAsset();
    // A missing parameter is reported by the EXPECT and then read as Float, which keeps the
    // negative index out of the array. For MoveType that fallback equals the expected type, so
    // only the index check tells that it is missing.
    auto type = [&](const char* name) {
        const int i = c.FindParameter(name);
        EXPECT_GE(i, 0) << name;
        return i < 0 ? sl::AnimatorParameterType::Float : c.parameters[static_cast<size_t>(i)].type;
    };
    EXPECT_EQ(type("IsMove"), sl::AnimatorParameterType::Bool);
    EXPECT_EQ(type("MoveType"), sl::AnimatorParameterType::Float);
    EXPECT_EQ(type("Swing"), sl::AnimatorParameterType::Bool);
    EXPECT_EQ(type("FastSwing"), sl::AnimatorParameterType::Bool);
    for (const char* t : {"Attack",         "CombatIdle",   "Hit",        "Death",       "DuoAttack",   "SmashAttack",
                          "ShoulderAttack", "SpreadAttack", "DropKick",   "HeavyAttack", "BladeFury",   "Whirl",
                          "WhirlCharge",    "HitOnRun",     "CatchHuman", "Jump",        "Knockdown",   "Kick",
                          "Flip",           "RightFlip",    "BackFlip",   "SlashCombo",  "SwordAttack", "CutCombo"}) {
        EXPECT_EQ(type(t), sl::AnimatorParameterType::Trigger) << t;
    }
}

TEST_F(PlayerAnimation, EveryActionClipEndsWithTheActionMarkerAndEveryRunClipSteps) {
    const sl::AnimatorController& c = *animator->controllerAsset();
    int actionsSeen = 0, swingMoves = 0;
    for (const auto& s : c.states) {
        // Run is the one state allowed to blend; a second blend state under another name would
        // stop the test here.
        if (s.IsBlend()) {
            ASSERT_EQ(s.name, "Run");
            ASSERT_GE(s.blend.size(), 2u);
            for (const auto& child : s.blend) {
                std::vector<std::string> ops;
                for (const auto& e : child.clip.events) {
                    // Shake markers are left out because only some strides have them. What remains
                    // must be one left step and then one right step per loop, in that order.
                    if (e.operation != "PlayShakeOnStep") ops.push_back(e.operation);
                }
                EXPECT_EQ(ops, (std::vector<std::string>{"PlayLeftStepVfx", "PlayRightStepVfx"})) << child.clip.name;
                EXPECT_TRUE(child.clip.loop) << child.clip.name;
            }
            continue;
        }
        // Looping clips have no end to report, and Death is meant to hold, so neither needs an end
        // marker.
        if (s.clip.loop || s.name == "Death") continue;
        // rfind with position 0 is a prefix test: it matches "SwingFlip" but not "FastSwing".
        if (s.name.rfind("Swing", 0) == 0) {
            // The flips and whirls of the slow swing are jumps between the bonus finish's places,
            // not actions: an end marker there would move the sequence on by itself.
            EXPECT_TRUE(s.clip.events.empty()) << s.name;
            ++swingMoves;
            continue;
        }
        ++actionsSeen;
        ASSERT_FALSE(s.clip.events.empty()) << s.name;
        // The marker must be the last event and sit exactly at the clip's length. If it came
        // earlier, the action would be reported as done while it still plays.
        EXPECT_EQ(s.clip.events.back().operation, "ActionComplete") << s.name;
        EXPECT_FLOAT_EQ(s.clip.events.back().time, s.clip.length) << s.name;
        EXPECT_GE(s.clip.length, 0.4f) << s.name;
        EXPECT_LE(s.clip.length, 2.0f) << s.name;
    }
    // The exact totals keep the loop from passing on an empty or shortened state list. Adding or
    // removing a one-shot state in the controller means changing them.
    EXPECT_EQ(actionsSeen, 22);
    EXPECT_EQ(swingMoves, 4);
}

TEST_F(PlayerAnimation, EachOneShotPlaysItsState) {
    // Pairs a state name with the call that must lead to it.
    struct Case {
        const char* state;
        std::function<void(PlayerAnimator&)> play;
    };
    const std::vector<Case> cases = {
        {"Attack", [](PlayerAnimator& p) { p.PlayAttackAnimation(); }},
        {"CombatIdle", [](PlayerAnimator& p) { p.PlayCombatIdleAnimation(); }},
        {"Hit", [](PlayerAnimator& p) { p.PlayHitAnimation(); }},
        {"SpreadAttack", [](PlayerAnimator& p) { p.PlaySpreadAttack(); }},
        {"DropKick", [](PlayerAnimator& p) { p.PlayDropKickAnimation(); }},
        {"HeavyAttack", [](PlayerAnimator& p) { p.PlayHeavyAttack(); }},
        {"BladeFury", [](PlayerAnimator& p) { p.PlayBladeFuryAnimation(); }},
        {"Whirl", [](PlayerAnimator& p) { p.PlayWhirlAnimation(); }},
        {"WhirlCharge", [](PlayerAnimator& p) { p.PlayWhirlChargeAnimation(); }},
        {"HitOnRun", [](PlayerAnimator& p) { p.PlayHitOnRunAnimation(); }},
        {"CatchHuman", [](PlayerAnimator& p) { p.PlayCatchHumanAnimation(); }},
        {"Jump", [](PlayerAnimator& p) { p.PlayJumpAnimation(); }},
        {"Knockdown", [](PlayerAnimator& p) { p.PlayKnockdownAnimation(); }},
        {"Kick", [](PlayerAnimator& p) { p.PlayKickAnimation(); }},
        {"Flip", [](PlayerAnimator& p) { p.PlayFlipAnimation(); }},
        {"RightFlip", [](PlayerAnimator& p) { p.PlayRightFlipAnimation(); }},
        {"BackFlip", [](PlayerAnimator& p) { p.PlayBackFlipAnimation(); }},
        {"SlashCombo", [](PlayerAnimator& p) { p.PlaySlashComboAnimation(); }},
        {"SwordAttack", [](PlayerAnimator& p) { p.PlaySwordAttack(); }},
        {"CutCombo", [](PlayerAnimator& p) { p.PlayCutComboAnimation(); }},
        {"Swing", [](PlayerAnimator& p) { p.PlaySwingAnimation(true); }},
        {"FastSwing", [](PlayerAnimator& p) { p.PlayFastSwingAnimation(true); }},
        {"Death", [](PlayerAnimator& p) { p.PlayDeathAnimation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case starts from Idle with both swing flags off. The flags stay set until cleared,
        // so without this the FastSwing case would start with Swing still on, and Death with
        // FastSwing on.
        animator->Play("Idle");
        player->PlaySwingAnimation(false);
        player->PlayFastSwingAnimation(false);
        Frame();
        c.play(*player);
        // 15 frames give the state a quarter of a second to be reached.
        EXPECT_TRUE(FramesUntilState(c.state, 15));
    }
}

TEST_F(PlayerAnimation, TheMoveFlagRunsAndIsCarriedToANewAnimator) {
    // The flag is tried both ways on the old animator first, then left on, so that there is a true
    // value to carry over.
    EXPECT_TRUE(FramesUntilState("Idle"));
    player->EnableMovement(true);
    EXPECT_TRUE(animator->GetBool("IsMove"));
    EXPECT_TRUE(FramesUntilState("Run"));
    player->EnableMovement(false);
    EXPECT_TRUE(FramesUntilState("Idle"));
    player->EnableMovement(true);

    auto& titan =
        scene->CreateGameObject("Titan", &scene->Find("Player/Body")->transform()).AddComponent<sl::Animator>();
    // The controller brings the parameters, so it is set before the animator is handed over;
    // otherwise there would be no IsMove to receive the flag.
    titan.SetController("animators/Player.json");
    // Shows that the new animator starts with the flag off, so the true value after SetAnimator
    // can only come from the handover.
    EXPECT_FALSE(titan.GetBool("IsMove"));
    player->SetAnimator(&titan);
    EXPECT_EQ(player->Animator(), &titan);
    EXPECT_TRUE(titan.GetBool("IsMove"));
    player->PlayHitOnRunAnimation();  // one-shots go to the new animator only
    EXPECT_TRUE(titan.GetBool("HitOnRun"));
    EXPECT_FALSE(animator->GetBool("HitOnRun"));
    // TearDown fails the test on any logged error, so the log is emptied last. This also hides
    // every other error logged earlier in this test.
    log.Clear();  // the bare titan has no bones for the clips to turn
}

TEST_F(PlayerAnimation, TheRunStyleBlendsOverAFifthOfASecond) {
    ASSERT_FLOAT_EQ(animator->GetFloat("MoveType"), 0.0f);
    // The call only starts the blend; the value moves with the frames. 0.2 s is 12 frames, so 6
    // frames give 0.5 and 12 give 1. Three more frames show that it stops there.
    player->PlayMoveAnimation(1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveType"), 0.0f);
    Frame(6);
    EXPECT_NEAR(animator->GetFloat("MoveType"), 0.5f, 1e-4f);
    Frame(6);
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveType"), 1.0f);
    Frame(3);
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveType"), 1.0f);

    // A new blend replaces the running one and starts where the value stands.
    player->PlayMoveAnimation(3.0f);
    // Three frames are 0.05 s, a quarter of the blend: 1 + (3 - 1) * 0.25 = 1.5. The new call must
    // start from this value, not from 1 or 3.
    Frame(3);
    player->PlayMoveAnimation(0.0f);
    const float from = animator->GetFloat("MoveType");
    EXPECT_NEAR(from, 1.5f, 1e-4f);
    world.time().SetTimeScale(0);  // a frozen clock holds the blend
    Frame(10);
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveType"), from);
    world.time().SetTimeScale(1);
    // One frame more than the 12 of the blend, so that rounding in the summed frame times can't
    // leave it just short of the end.
    Frame(13);
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveType"), 0.0f);
}

// The pool is the history of picks, with the newest at the back. No frame is run in the loop, so a
// trigger set by the call is still pending when it is read.
TEST_F(PlayerAnimation, DestructionAnimationsNeverRepeatEitherOfTheLastTwo) {
    std::vector<std::string> picks;
    for (int i = 0; i < 30; ++i) {
        const size_t before = player->AnimationUtiliziedPool().size();
        player->PlayDestructionAnimation();
        // The history may be trimmed, but never below the two entries needed to bar a repeat.
        ASSERT_GE(player->AnimationUtiliziedPool().size(), std::min<size_t>(before, 2));
        picks.push_back(player->AnimationUtiliziedPool().back());
        EXPECT_TRUE(animator->GetBool(picks.back()));
        // Without the reset, an old trigger would still read true and the check for a later pick
        // of the same name would prove nothing.
        animator->ResetTrigger(picks.back());
    }
    const std::set<std::string> names(picks.begin(), picks.end());
    // With three names and the last two barred, only one choice is left once those two differ. The
    // picks then go round in a fixed cycle, so 30 of them must contain all three.
    EXPECT_EQ(names, (std::set<std::string>{"DuoAttack", "SmashAttack", "ShoulderAttack"}));
    for (size_t i = 2; i < picks.size(); ++i) {
        EXPECT_NE(picks[i], picks[i - 1]) << i;
        EXPECT_NE(picks[i], picks[i - 2]) << i;
    }
}

TEST_F(PlayerAnimation, SlashesAreBladeFuryOrWhirl) {
    int fury = 0, whirl = 0;
    for (int i = 0; i < 40; ++i) {
        player->PlaySlashAnimation();
        fury += animator->GetBool("BladeFury");
        whirl += animator->GetBool("Whirl");
        // Bools add as 0 or 1, so a sum of 1 means exactly one of the two was triggered, not both
        // and not neither.
        EXPECT_EQ(animator->GetBool("BladeFury") + animator->GetBool("Whirl"), 1);
        animator->ResetTrigger("BladeFury");
        animator->ResetTrigger("Whirl");
    }
    // The choice is random, so the bound is loose: even odds would give about 20 of each in 40
    // draws.
    EXPECT_GT(fury, 5);
    EXPECT_GT(whirl, 5);
}

TEST_F(PlayerAnimation, TheEndOfAnActionReachesTheActionHandler) {
    std::vector<float> completions;
    actions->OnActionCompleteEvent.Subscribe(this, [&] { completions.push_back(world.time().time()); });
    player->EnableMovement(true);
    ASSERT_TRUE(FramesUntilState("Run"));
    const float start = world.time().time();
    player->PlayFlipAnimation();  // 0.8 s
    // 40 frames are 0.67 s, before the flip's end at 0.8 s; the next 15 bring it to 0.92 s, just
    // past it. The tolerance of 0.05 s is three frames.
    Frame(40);
    EXPECT_TRUE(completions.empty());
    Frame(15);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0] - start, 0.8f, 0.05f);
    EXPECT_TRUE(FramesUntilState("Run"));  // back to running
    player->PlayAttackAnimation();         // a combat action ends in the combat stance
    Frame(45);
    EXPECT_EQ(completions.size(), 2u);
    EXPECT_TRUE(FramesUntilState("CombatIdle"));
    // Settling into the combat stance must not count as another finished action.
    EXPECT_EQ(completions.size(), 2u);
}

// On the slow swing of the bonus finish the flips and whirls are jumps and raise nothing; the
// three attacks that the sequence waits for raise the completion once each, at their end.
TEST_F(PlayerAnimation, WhileSwingingOnlyTheFinishingAttacksReachTheActionHandler) {
    std::vector<float> completions;
    actions->OnActionCompleteEvent.Subscribe(this, [&] { completions.push_back(world.time().time()); });
    player->PlaySwingAnimation(true);
    ASSERT_TRUE(FramesUntilState("Swing"));
    const std::vector<std::pair<std::string, std::function<void()>>> moves = {
        {"SwingFlip", [this] { player->PlayFlipAnimation(); }},
        {"SwingRightFlip", [this] { player->PlayRightFlipAnimation(); }},
        {"SwingBackFlip", [this] { player->PlayBackFlipAnimation(); }},
        {"SwingWhirl", [this] { player->PlayWhirlAnimation(); }}};
    // Waiting for the move's own state first matters: the animator is still in Swing when the call
    // is made, so waiting for Swing alone would succeed at once.
    for (const auto& [state, play] : moves) {
        play();
        EXPECT_TRUE(FramesUntilState(state, 10)) << state;
        EXPECT_TRUE(FramesUntilState("Swing", 90)) << state << " ends on the swing";
    }
    EXPECT_TRUE(completions.empty());
    struct Attack {
        std::function<void()> play;
        float length;
    };
    for (const Attack& a : {Attack{[this] { player->PlayBladeFuryAnimation(); }, 0.8f},
                            Attack{[this] { player->PlayWhirlChargeAnimation(); }, 1.2f},
                            Attack{[this] { player->PlaySlashComboAnimation(); }, 1.4f}}) {
        const size_t before = completions.size();
        const float start = world.time().time();
        a.play();
        // Runs half a second past the end, for example 48 + 30 = 78 frames for the 0.8 s attack,
        // so that a second completion would show up in the count.
        Frame(static_cast<int>(a.length * 60) + 30);
        ASSERT_EQ(completions.size(), before + 1);
        EXPECT_NEAR(completions.back() - start, a.length, 0.05f);
        EXPECT_EQ(animator->currentStateName(), "Swing");
    }
    player->PlaySwingAnimation(false);
    player->PlayFlipAnimation();  // on the ground a flip is an action again
    // Three attacks and this one flip make four. The four swing moves before them added none.
    Frame(80);
    EXPECT_EQ(completions.size(), 4u);
}

TEST_F(PlayerAnimation, RunClipsStepLeftAndRightWhileRunning) {
    Frame(60);
    EXPECT_TRUE(steps->steps.empty());  // standing still
    player->EnableMovement(true);
    ASSERT_TRUE(FramesUntilState("Run"));
    steps->steps.clear();  // the fade into the run may already have stepped
    // Dust is cleared together with the recorded steps, so that both counts start from the same
    // moment and can be compared below.
    Find<sl::ParticleSystem>("Player/LeftDust")->Clear();
    Find<sl::ParticleSystem>("Player/RightDust")->Clear();
    Frame(120);  // two seconds of the hunter's 0.6 s stride
    // 2 s / 0.6 s is a little over three strides, so each foot lands at least three times.
    EXPECT_GE(steps->Count("PlayLeftStepVfx"), 3u);
    // The two feet make up the whole record, so the hunter's run raises no shake.
    EXPECT_EQ(steps->Count("PlayLeftStepVfx") + steps->Count("PlayRightStepVfx"), steps->steps.size());
    for (size_t i = 1; i < steps->steps.size(); ++i) {
        EXPECT_NE(steps->steps[i].operation, steps->steps[i - 1].operation) << i;  // feet alternate
    }
    // The footstep handler beside the probe puts one puff of dust under each foot.
    EXPECT_EQ(static_cast<size_t>(Find<sl::ParticleSystem>("Player/LeftDust")->particleCount()),
              steps->Count("PlayLeftStepVfx"));
    EXPECT_EQ(static_cast<size_t>(Find<sl::ParticleSystem>("Player/RightDust")->particleCount()),
              steps->Count("PlayRightStepVfx"));
    // A titan's stride shakes the ground too.
    player->PlayMoveAnimation(3.0f);
    // Half a second is well past the 0.2 s blend, so the steps recorded after the clear belong to
    // the titan's stride alone.
    Frame(30);
    steps->steps.clear();
    Frame(120);
    EXPECT_GE(steps->Count("PlayShakeOnStep"), 3u);
    EXPECT_EQ(steps->Count("PlayShakeOnStep"), steps->Count("PlayLeftStepVfx") + steps->Count("PlayRightStepVfx"));
    player->EnableMovement(false);
    ASSERT_TRUE(FramesUntilState("Idle"));
    // Steps raised while the run fades out are dropped; only full standing must be silent.
    steps->steps.clear();
    Frame(60);
    EXPECT_TRUE(steps->steps.empty());
}

TEST_F(PlayerAnimation, DeathHoldsUntilTheRunnerMovesAgain) {
    player->EnableMovement(true);
    ASSERT_TRUE(FramesUntilState("Run"));
    // The move flag has to be off before dying, because a set flag is what leads out of Death at
    // the end of this test.
    player->EnableMovement(false);
    player->PlayDeathAnimation();
    ASSERT_TRUE(FramesUntilState("Death"));
    // Three seconds, longer than the 2 s limit on action clips, to show that Death does not run
    // out into another state.
    Frame(180);
    EXPECT_EQ(animator->currentStateName(), "Death");
    player->EnableMovement(true);  // revived
    EXPECT_TRUE(FramesUntilState("Run"));
}

}  // namespace

namespace {

// Effect and sound must both start inside the call itself: no frame is run between playing and
// checking.
TEST_F(PlayerAnimation, BladeFuryAndWhirlsPlayTheirEffectAndTheBladeSoundAtARandomPitch) {
    auto* fury = Find<sl::ParticleSystem>("Player/BladeFuryVfx");
    auto* whirl = Find<sl::ParticleSystem>("Player/WhirlVfx");
    ASSERT_TRUE(fury && whirl);
    sl::AudioSystem& mixer = world.System<sl::AudioSystem>();
    mixer.ClearPlayed();
    struct Case {
        const char* name;
        std::function<void(PlayerAnimator&)> play;
        bool furyPlays, whirlPlays;
    };
    const std::vector<Case> cases = {
        {"blade fury", [](PlayerAnimator& p) { p.PlayBladeFuryAnimation(); }, true, false},
        {"whirl", [](PlayerAnimator& p) { p.PlayWhirlAnimation(); }, false, true},
        {"whirl charge", [](PlayerAnimator& p) { p.PlayWhirlChargeAnimation(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whirl and whirl charge share one effect, so a system left playing by the case before
        // would make the next one pass by itself.
        fury->Stop(true, true);
        whirl->Stop(true, true);
        mixer.ClearPlayed();
        c.play(*player);
        EXPECT_EQ(fury->isPlaying(), c.furyPlays);
        EXPECT_EQ(whirl->isPlaying(), c.whirlPlays);
        // Exactly one sound per call; this is asserted first because the lines below read entry 0.
        ASSERT_EQ(mixer.played().size(), 1u);
        EXPECT_EQ(mixer.played()[0].clip, "sfx/blade_fury");
        EXPECT_GE(mixer.played()[0].pitch, 0.85f);
        EXPECT_LE(mixer.played()[0].pitch, 1.15f);
    }
    // Other one-shots are silent.
    mixer.ClearPlayed();
    player->PlayAttackAnimation();
    player->PlayFlipAnimation();
    EXPECT_TRUE(mixer.played().empty());
}

}  // namespace
