// The player root on a real level scene: what each state lets the drag do, the states' entry
// actions, and the position trace.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "player/FKOffsetHandler.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerRotateHandler.h"
#include "player/PlayerStateHandler.h"
#include "player/PlayerVfxManager.h"
#include "presentation/CameraController.h"
#include "tests/flow/LevelTestWorld.h"
#include "transformation/Transformation.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationProgressBar.h"
#include "transformation/TransformationSettings.h"

namespace leveltest {
namespace {

// Starts level 1 and keeps the parts of the player that the tests read. The run itself is not
// started here; each test does that with its own touch, so it can first change the body, the track
// or the settings.
class PlayerRoot : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        ASSERT_TRUE(StartLevel(1));
        player = Find("Player");
        ASSERT_NE(player, nullptr);
        controller = player->GetComponent<PlayerController>();
        states = player->GetComponent<PlayerStateHandler>();
        ASSERT_TRUE(controller && states);
        // This is the transform that the rotate handler turns. The tests read the turn from it,
        // but read movement along the track from the player object.
        body = controller->RotateHandler()->player.Get();
        ASSERT_NE(body, nullptr);
    }
    // Brings the angle into a signed range, so a slight left turn reads as a small negative
    // number: 350 becomes -10, while 12 stays 12. Comparisons around straight ahead rely on this.
    float Yaw() const {
        float y = body->localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    float Lean() const { return controller->FkOffsetHandler()->CurrentOffset().z; }
    // Asks for the current animator on each call, so after a change of form it answers for the new
    // one.
    bool AnimatorMoves() const { return controller->PlayerAnimator()->Animator()->GetBool("IsMove"); }
    // Searches everything recorded since the last ClearPlayed, so a test that wants to tie a sound
    // to one event clears the record just before it.
    bool Played(const std::string& clip) {
        const auto& played = world().System<sl::AudioSystem>().played();
        return std::any_of(played.begin(), played.end(), [&](const sl::PlayedSound& p) { return p.clip == clip; });
    }

    sl::GameObject* player = nullptr;
    PlayerController* controller = nullptr;
    PlayerStateHandler* states = nullptr;
    sl::Transform* body = nullptr;
};

TEST_F(PlayerRoot, WhileRunningTheDragSteersWithTheClampedValueAndTurnsAndLeansWithTheFullOne) {
    Tap();
    Frame(40);  // past the turn back to straight ahead
    ASSERT_TRUE(controller->RotateHandler()->RotatingAvailable());
    PlayerMoveHandler* move = controller->MoveHandler();
    ASSERT_FLOAT_EQ(move->TargetLerpValue(), 0.5f);
    // The touch lands and gets a frame of its own, so the following move is a drag of exactly 0.1
    // from a known point.
    Down(0.5f, 0.4f);
    Frame();
    MoveTo(0.6f, 0.4f);  // a tenth of the screen width in one frame
    Frame();
    // Running gets the value clamped to 0.05 a frame: the target moves by 0.05 x sideSpeed 2.
    EXPECT_NEAR(move->TargetLerpValue(), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(controller->RotateHandler()->TargetAngle(), 17.0f);
    // The lean gets the full 0.1: 0.1 x 10 degrees x (frame / 0.2 s).
    EXPECT_NEAR(Lean(), 0.1f * 10.0f * (1.0f / 60.0f / 0.2f), 1e-3f);
    EXPECT_GT(Yaw(), 10.0f) << "the quick smoothing covers most of the turn in a frame";
    Frame(20);
    // Worked out, -2.5 + 0.6 x 5 = 0.5. The finger rests during these 20 frames, so the player
    // only catches up with the target already set.
    EXPECT_NEAR(player->transform().position().x, 0.5f, 1e-3f) << "steering value 0.6 of the track -2.5 .. 2.5";
    Up(0.6f, 0.4f);
    Frame(60);
    EXPECT_NEAR(Yaw(), 0.0f, 0.5f) << "no steering, no turn";
    EXPECT_NEAR(Lean(), 0.0f, 0.05f) << "the lean decays without steering";
}

TEST_F(PlayerRoot, EnteringTheRunTurnsBackToStraightAheadBeforeSteeringTurns) {
    // Starts the body turned to the right, so that there is something to turn back from; at zero
    // the falling angle below would prove nothing.
    body->SetLocalEulerAngles({0, 12, 0});
    Down(0.5f, 0.4f);
    Frame();
    ASSERT_EQ(states->CurrentState(), PlayerState::Running);
    EXPECT_FALSE(controller->RotateHandler()->RotatingAvailable());
    // Steering right all the while: for the first half second the body only turns back.
    float x = 0.5f;
    float previous = Yaw();
    // With the frame of the touch this makes 28 frames, about 0.47 s, which stays just short of
    // the half second.
    for (int i = 0; i < 27; ++i) {
        x += 0.01f;
        MoveTo(x, 0.4f);
        Frame();
        // A drag to the right would raise the angle, so an angle that never grows shows that the
        // drag is being ignored.
        EXPECT_LE(Yaw(), previous + 1e-3f) << "frame " << i;
        previous = Yaw();
    }
    // Waits at most six more frames and leaves as soon as turning is allowed, so the angle is
    // checked before the drag has had time to turn the body.
    for (int i = 0; i < 6 && !controller->RotateHandler()->RotatingAvailable(); ++i) {
        MoveTo(x += 0.005f, 0.4f);
        Frame();
    }
    EXPECT_TRUE(controller->RotateHandler()->RotatingAvailable()) << "turning is back on after 0.5 s";
    EXPECT_NEAR(Yaw(), 0.0f, 0.5f);
    for (int i = 0; i < 10; ++i) {
        MoveTo(x += 0.005f, 0.4f);
        Frame();
    }
    EXPECT_GT(Yaw(), 16.0f) << "now the drag turns the body";
    Up(x, 0.4f);
    Frame();
}

TEST_F(PlayerRoot, DeathStopsEverythingAndPlaysTheDeathAndARevivalRunsAgain) {
    Tap();
    Frame(40);
    world().System<sl::AudioSystem>().ClearPlayed();
    referee()->DeadlyObstacleTriggered();
    // No frame runs between the obstacle and these checks, so the state and its entry actions must
    // take effect within the call itself.
    EXPECT_EQ(states->CurrentState(), PlayerState::Death);
    EXPECT_FALSE(controller->MoveHandler()->MovingAvailable());
    EXPECT_FALSE(controller->RotateHandler()->RotatingAvailable());
    EXPECT_FALSE(controller->FkOffsetHandler()->OffsetAvailable());
    EXPECT_FALSE(AnimatorMoves());
    EXPECT_TRUE(controller->PlayerAnimator()->Animator()->GetBool("Death"));
    Frame();
    EXPECT_TRUE(Played("sfx/death"));
    // Serves twice: the drag after death must leave it unchanged, and the distance run after the
    // revival is measured from it.
    const float z = player->transform().position().z;
    Down(0.5f, 0.4f);
    Frame();
    MoveTo(0.8f, 0.4f);
    Frame(30);
    Up(0.8f, 0.4f);
    Frame(40);
    EXPECT_FLOAT_EQ(player->transform().position().z, z);
    EXPECT_NEAR(player->transform().position().x, 0.0f, 1e-4f);

    sl::ParticleSystem* revive = controller->VfxManager()->reviveVfx.Get();
    ASSERT_NE(revive, nullptr);
    // Checked beforehand, so that the same effect playing after the revival can only have been
    // started by it.
    EXPECT_FALSE(revive->isPlaying());
    TransformationProgressBar* bar = controller->TransformationController()->ProgressBar();
    // Hidden on purpose, since a bar that was still visible would pass the later check without the
    // revival doing anything.
    bar->Hide();
    referee()->Revive();
    EXPECT_TRUE(bar->shown()) << "the bar comes back with the run";
    EXPECT_EQ(states->CurrentState(), PlayerState::Revive);
    EXPECT_TRUE(revive->isPlaying());
    EXPECT_TRUE(AnimatorMoves());
    EXPECT_TRUE(controller->MoveHandler()->MovingAvailable());
    Frame(60);
    // Sixty frames are one second, so the revived player covers 8 units in that time.
    EXPECT_NEAR(player->transform().position().z - z, 8.0f, 0.2f);
    EXPECT_TRUE(controller->RotateHandler()->RotatingAvailable())
        << "turning is back on after the turn to straight ahead";
}

TEST_F(PlayerRoot, ANewFormChangesCameraEffectAndSoundAtOnceAndTheBodyAfterTheDelay) {
    ::TransformationController* forms = controller->TransformationController();
    ASSERT_NE(forms, nullptr) << "titan levels carry the form table";
    const Transformation* first = forms->Settings()->Find(1);
    const Transformation* second = forms->Settings()->Find(2);
    ASSERT_TRUE(first && second);
    Tap();
    Frame(10);
    // At 60 frames a second this delay is 24 frames, which is where the 23 frames plus one further
    // down come from. Changing it means changing those counts too.
    forms->delayToTransformation = 0.4f;
    world().System<sl::AudioSystem>().ClearPlayed();
    sl::ParticleSystem* effect = controller->VfxManager()->transformationVfx.Get();
    ASSERT_NE(effect, nullptr);
    ASSERT_FALSE(effect->isPlaying());

    forms->SetProgressCount(first->RequiredCollectedNumber);  // a full bar: on to the second form
    ASSERT_EQ(forms->CurrentTransformIndex(), 2);
    // Camera, effect and sound are checked before any frame runs, so they must change inside
    // SetProgressCount.
    EXPECT_EQ(CameraController::Instance()->CurrentCamera(), second->Camera.Get());
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_TRUE(Played("sfx/transformation"));
    // Holds the four things that wait for the delay: speed, animator, lean offset and right hand.
    // It is run straight after the change and again one frame before the delay ends, so a swap
    // that comes early fails.
    const auto unchanged = [&] {
        EXPECT_FLOAT_EQ(controller->MoveHandler()->ForwardSpeed(), first->Speed);
        EXPECT_EQ(controller->PlayerAnimator()->Animator(), first->Animator.Get());
        EXPECT_EQ(controller->FkOffsetHandler()->CurrentFKOffset(), first->FKOffset.Get());
        EXPECT_EQ(controller->RightHand(), first->RightHand.Get());
    };
    unchanged();
    Frame(23);
    unchanged();
    Frame();  // 0.4 s of game time
    EXPECT_FLOAT_EQ(controller->MoveHandler()->ForwardSpeed(), second->Speed);
    EXPECT_EQ(controller->PlayerAnimator()->Animator(), second->Animator.Get());
    EXPECT_EQ(controller->FkOffsetHandler()->CurrentFKOffset(), second->FKOffset.Get());
    EXPECT_EQ(controller->RightHand(), second->RightHand.Get());
    EXPECT_TRUE(AnimatorMoves()) << "the running flag goes over to the new animator";
    // The move type is given another 0.2 s to arrive at the new form's value, unlike the four
    // values above, which switch in one frame.
    Frame(12);
    EXPECT_FLOAT_EQ(controller->PlayerAnimator()->Animator()->GetFloat("MoveType"), second->AnimatorMoveType);
}

TEST_F(PlayerRoot, PositionIsTracedOncePerSecondOfGameTime) {
    // Nothing on the track may set the time scale here (a bursting wall slows the game down).
    Find("TrackItems")->SetActive(false);
    Tap();
    // Returns the frames between neighbouring trace entries. The entry at the given index is only
    // a starting point, so the gap leading up to it is left out; with two entries after it, two
    // gaps come back.
    const auto gaps = [this](size_t from) {
        const auto traced = Trace("player_position");
        std::vector<long long> out;
        for (size_t i = from + 1; i < traced.size(); ++i) {
            out.push_back(traced[i]["frame"].get<long long>() - traced[i - 1]["frame"].get<long long>());
        }
        return out;
    };
    Frame(240);
    const size_t atFullSpeed = Trace("player_position").size();
    // Entries are one more than gaps, so n entries must give n - 1 gaps of exactly 60 frames.
    EXPECT_EQ(gaps(0), std::vector<long long>(atFullSpeed - 1, 60));
    const auto last = Trace("player_position").back();
    // The last entry can be almost a second old, and the player covers about 8 units in a second,
    // hence the wide tolerance.
    EXPECT_NEAR(last["z"].get<float>(), player->transform().position().z, 8.0f);
    world().time().SetTimeScale(0.5f);
    Frame(500);
    // Starts at the first entry made after the slowdown. The gap before it spans both speeds and
    // would be neither 60 nor 120.
    const auto slowed = gaps(atFullSpeed);
    // At one entry per 120 frames, 500 frames hold at least four entries and so three gaps. The
    // check also keeps the loop below from passing on an empty list.
    ASSERT_GE(slowed.size(), 3u);
    for (long long g : slowed) EXPECT_NEAR(static_cast<double>(g), 120.0, 1.0) << "a second of game time takes two";
}

}  // namespace
}  // namespace leveltest
