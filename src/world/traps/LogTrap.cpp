/*
 * Swings a log with an endless tween and reports the player's touch to the level referee as
 * deadly. Start either sets the log moving or subscribes to the run clock's start; waiting_ is
 * true while that subscription is open, which tells OnDestroy whether there is one to withdraw.
 */
#include "world/traps/LogTrap.h"

#include "core/LevelReferee.h"
#include "core/RunClock.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"

SL_REGISTER_COMPONENT(LogTrap);

void LogTrap::Start() {
    RunClock* clock = RunClock::InstanceOrNull();
    // A running clock may have raised OnRunStarted already, and a trap that waited for it then
    // would stand still.
    if (!clock || clock->Running()) {
        Move();
        return;
    }
    clock->OnRunStarted.Subscribe(this, &LogTrap::RunClock_RunStarted);
    waiting_ = true;
}

void LogTrap::OnDestroy() {
    if (!waiting_) return;
    // Looked up again rather than kept, since the clock may be gone before the trap.
    if (RunClock* clock = RunClock::InstanceOrNull())
        clock->OnRunStarted.Unsubscribe(this, &LogTrap::RunClock_RunStarted);
    waiting_ = false;
}

void LogTrap::RunClock_RunStarted() {
    // Withdrawn at the first start, so a later one cannot put a second tween on the same log.
    if (RunClock* clock = RunClock::InstanceOrNull())
        clock->OnRunStarted.Unsubscribe(this, &LogTrap::RunClock_RunStarted);
    waiting_ = false;
    Move();
}

void LogTrap::Move() {
    sl::Transform* log = movableMechanism.Get();
    if (!log) return;
    // Far down the track the swing keeps its time only: a swing is a function of it, and the
    // trap's trigger is out of the physics world there anyway.
    swing_ = sl::Tween::LocalRotate(*log, targetRotateAngle, moveDuration)
                 .SetLoops(-1, sl::LoopType::Yoyo)
                 .SetLink(*this)
                 .IdleWhenFar(*log);
    // Each leg takes moveDuration, so the default of 1 swings there and back in 2 s. InOutSine
    // slows at both ends, which makes the turns smooth like a pendulum's.
    if (moveCurve.empty()) {
        swing_.SetEase(sl::Ease::InOutSine);
    } else {
        swing_.SetEase(moveCurve);
    }
}

void LogTrap::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    world().trace().Write("trap", {{"kind", "log"}});
    if (LevelReferee* referee = LevelReferee::Hub()) referee->DeadlyObstacleTriggered();
    if (playerController) {
        if (PlayerVfxManager* vfx = playerController->VfxManager()) vfx->PlayCombatHitVfx();
    }
}

void LogTrap::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("movableMechanism", movableMechanism);
    f.Field("moveDuration", moveDuration);
    f.Field("targetRotateAngle", targetRotateAngle);
    f.Field("moveCurve", moveCurve);
}
