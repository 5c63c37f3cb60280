/*
 * Switches the player between running and flying as it enters triggers along the track. The swing
 * trigger starts the flying animation, the hooks and the flying speed; the land trigger undoes
 * these and works out which running speed to return to. They share the speed saved on the swing
 * handler, written on take-off and read on landing. Handlers the player lacks are skipped one by
 * one, so the rest of the reaction still happens.
 */
#include "player/SwingTriggers.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerSwingHandler.h"
#include "player/PlayerVfxManager.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationSettings.h"

SL_REGISTER_COMPONENT(SwingTrigger);
SL_REGISTER_COMPONENT(LandTrigger);
SL_REGISTER_COMPONENT(FlipTrigger);

void SwingTrigger::Interact(PlayerController* player) {
    if (!player) return;
    if (::PlayerAnimator* animator = player->PlayerAnimator()) animator->PlayFastSwingAnimation(true);
    PlayerMoveHandler* move = player->MoveHandler();
    if (PlayerSwingHandler* swing = player->SwingHandler()) {
        // Must run before Swing() and SetSpeed(): afterwards the forward speed would be the flying
        // one. The Swinging() test keeps a second trigger in mid-swing from overwriting the saved
        // speed with, say, 20.
        if (move && !swing->Swinging()) swing->speedBeforeSwing = move->ForwardSpeed();
        swing->Swing();
    }
    if (move) move->SetSpeed(flySpeed);
}

void SwingTrigger::Fields(sl::FieldSet& f) { f.Field("flySpeed", flySpeed); }

float LandTrigger::RunningSpeed(PlayerController& player) {
    ::TransformationController* forms = player.TransformationController();
    TransformationSettings* settings = forms ? forms->Settings() : nullptr;
    // The form table wins over the saved speed, so a form's speed applies even if the player ran
    // at another one before take-off.
    if (const Transformation* first = settings ? settings->Find(1) : nullptr) return first->Speed;
    PlayerSwingHandler* swing = player.SwingHandler();
    if (swing && swing->speedBeforeSwing > 0) return swing->speedBeforeSwing;
    PlayerMoveHandler* move = player.MoveHandler();
    // With no table and nothing saved, the present speed is kept.
    return move ? move->ForwardSpeed() : 0.0f;
}

void LandTrigger::Interact(PlayerController* player) {
    if (!player) return;
    if (::PlayerAnimator* animator = player->PlayerAnimator()) animator->PlayFastSwingAnimation(false);
    if (PlayerSwingHandler* swing = player->SwingHandler()) swing->Stop();
    if (PlayerMoveHandler* move = player->MoveHandler()) move->SetSpeed(RunningSpeed(*player));
}

void FlipTrigger::Interact(PlayerController* player) {
    if (!player) return;
    if (::PlayerAnimator* animator = player->PlayerAnimator()) animator->PlayFlipAnimation();
    if (PlayerVfxManager* vfx = player->VfxManager()) vfx->PlayJumpVfx();
}
