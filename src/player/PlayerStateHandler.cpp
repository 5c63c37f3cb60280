/*
 * Turns a player state into the switches it needs: SetState stores and traces the state, then one
 * branch drives the player's handlers, the camera and the sound. The three combat states share
 * PrepareToCombat and differ in walking time alone. Handlers are fetched from the player at the
 * moment of use and skipped when null, so a partly wired player still changes state. The player,
 * and for a combat the place, must be set before SetState, because entry actions run at once and
 * are not repeated when a reference arrives later.
 */
#include "player/PlayerStateHandler.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "player/FKOffsetHandler.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerRotateHandler.h"
#include "player/PlayerVfxManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraController.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationProgressBar.h"

SL_REGISTER_COMPONENT(PlayerStateHandler);

void PlayerStateHandler::Fields(sl::FieldSet& f) {
    // Loading sets the value alone; no entry action runs until SetState is called.
    PlayerStateField(f, "currentState", currentState);
    f.Field("tapCombatEnterTime", tapCombatEnterTime);
    f.Field("dodgeCombatEnterTime", dodgeCombatEnterTime);
    f.Field("bonusCombatEnterTime", bonusCombatEnterTime);
    f.Field("combatPlace", combatPlace);
    f.Field("playerControler", playerControler);
}

void PlayerStateHandler::Init(PlayerController* player) { playerControler.Reset(player); }

void PlayerStateHandler::SetCombatPlace(ICombatPlace* place) { combatPlace.Reset(place); }

// Setting the state it is already in runs the entry again, so a second TapCombat would order a
// second walk. The state is stored first, so code reached from the entry actions reads the new
// one.
void PlayerStateHandler::SetState(PlayerState state) {
    currentState = state;
    world().trace().Write("player_state", {{"state", PlayerStateName(state)}});
    PlayerController* player = playerControler.Get();
    switch (state) {
        case PlayerState::Tutorial:
            if (CameraController* cameras = CameraController::Instance())
                cameras->ChangeCamera(VirtualCameraType::Start);
            EnableMovement(false, true);
            break;
        case PlayerState::Running:
            ShowProgressBar();
            if (CameraController* cameras = CameraController::Instance())
                cameras->ChangeCamera(VirtualCameraType::Running);
            EnableMovement(true, false);
            RotateToOriginThenSteer();
            break;
        case PlayerState::TapCombat: PrepareToCombat(tapCombatEnterTime); break;
        case PlayerState::DodgeCombat: PrepareToCombat(dodgeCombatEnterTime); break;
        case PlayerState::BonusCombat: PrepareToCombat(bonusCombatEnterTime); break;
        case PlayerState::Death:
            EnableMovement(false, true);
            if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayDeathAnimation();
            if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(Sounds::Death, false);
            break;
        // Like Death, this branch picks no camera: the one that is live stays.
        case PlayerState::Revive:
            ShowProgressBar();
            EnableMovement(true, false);
            RotateToOriginThenSteer();
            if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayReviveVfx();
            if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->EnableMovement(true);
            break;
    }
}

// The two flags are independent. Combat passes (false, false): the player loses control of the
// runner, but the animator's move flag stays on for the walk to the place. Death passes (false,
// true) and turns off both.
void PlayerStateHandler::EnableMovement(bool enable, bool disableAnimation) {
    PlayerController* player = playerControler.Get();
    if (!player) return;
    if (PlayerRotateHandler* rotate = player->RotateHandler()) rotate->SetRotatingAvailable(enable);
    if (PlayerMoveHandler* move = player->MoveHandler()) move->SetMovingAvailable(enable);
    if (FKOffsetHandler* lean = player->FkOffsetHandler()) lean->SetOffsetAvailable(enable);
    if (::PlayerAnimator* anim = player->PlayerAnimator()) anim->EnableMovement(!disableAnimation);
}

void PlayerStateHandler::PrepareToCombat(float transitionTime) {
    EnableMovement(false, false);
    PlayerController* player = playerControler.Get();
    if (!player) return;
    // The callback copies this reference now and does not capture the handler itself. Replacing
    // combatController during the walk does not change who starts the combat, and the null check
    // is made on arrival.
    const sl::Ref<IPlayerCombat> fighter(player->combatController);
    const auto startCombat = [fighter] {
        if (IPlayerCombat* c = fighter.Get()) c->StartCombat();
    };
    PlayerMoveHandler* move = player->MoveHandler();
    if (ICombatPlace* place = combatPlace.Get(); place && move) {
        move->MoveToTarget(place->Position(), transitionTime, startCombat);
    } else {
        // Without a place to walk to the duel starts where the runner stands.
        sl::Log::Error("{}: no combat place to walk onto", DebugName());
        // Also reached when the player has no move handler. The combat then starts at once, before
        // the lean and the rotation below are sent back.
        startCombat();
    }
    if (FKOffsetHandler* lean = player->FkOffsetHandler()) lean->OffsetToOrigin();
    // No callback here, unlike RotateToOriginThenSteer, so nothing in this method makes rotating
    // available again during the combat.
    if (PlayerRotateHandler* rotate = player->RotateHandler()) rotate->RotateToOrigin();
}

// A missing player, form controller or bar ends the chain silently. No branch of SetState hides
// the bar again.
void PlayerStateHandler::ShowProgressBar() {
    PlayerController* player = playerControler.Get();
    ::TransformationController* forms = player ? player->TransformationController() : nullptr;
    if (TransformationProgressBar* bar = forms ? forms->ProgressBar() : nullptr) bar->Show();
}

void PlayerStateHandler::RotateToOriginThenSteer() {
    PlayerController* player = playerControler.Get();
    PlayerRotateHandler* rotate = player ? player->RotateHandler() : nullptr;
    if (!rotate) return;
    const sl::Ref<PlayerRotateHandler> handler(rotate);
    // Steering is made available again when the turn reports its end. The callback may run much
    // later, so it asks its own reference for the handler instead of keeping the raw pointer.
    rotate->RotateToOrigin([handler] {
        if (PlayerRotateHandler* r = handler.Get()) r->SetRotatingAvailable(true);
    });
}
