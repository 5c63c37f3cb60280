/*
 * Ties the player's components together at start, then each frame reads the pointer once and hands
 * the result to running, turning and leaning. A change of form arrives as an event: camera, effect
 * and sound react at once, while animator, run speed, lean solver and right hand are swapped only
 * after the event's delay. Handler references may be empty, so each is tested before use and a
 * missing one just skips its part. OnDestroy takes back the physics focus and the event
 * subscription made in Start.
 */
#include "player/PlayerController.h"

#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/FKOffsetHandler.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerCollectHandler.h"
#include "player/PlayerCollisionHandler.h"
#include "player/PlayerInputHandler.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerRotateHandler.h"
#include "player/PlayerSwingHandler.h"
#include "player/PlayerVfxManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraController.h"
#include "transformation/Transformation.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationSettings.h"

SL_REGISTER_COMPONENT(PlayerController);

void PlayerController::Fields(sl::FieldSet& f) {
    f.Field("transformationController", transformationController);
    f.Field("moveHandler", moveHandler);
    f.Field("rotateHandler", rotateHandler);
    f.Field("inputHandler", inputHandler);
    f.Field("collisionHandler", collisionHandler);
    f.Field("vfxManager", vfxManager);
    f.Field("playerAnimator", playerAnimator);
    f.Field("collectHandler", collectHandler);
    f.Field("fkOffsetHandler", fkOffsetHandler);
    f.Field("combatController", combatController);
    f.Field("swingHandler", swingHandler);
    f.Field("rightHand", rightHand);
}

void PlayerController::SetPlayerAnimator(::PlayerAnimator* animator) { playerAnimator.Reset(animator); }

void PlayerController::SetFkOffsetHandler(FKOffsetHandler* handler) { fkOffsetHandler.Reset(handler); }

void PlayerController::Start() {
    // The track far ahead of and behind the runner leaves the physics step until the runner nears.
    if (auto* physics = world().FindSystem<sl::PhysicsWorld>()) physics->AddFocus(transform());
    // The collision handler binds no scene fields, so its reference to the player comes from this
    // call.
    if (PlayerCollisionHandler* contacts = collisionHandler.Get()) contacts->Init(this);
    if (::TransformationController* forms = transformationController.Get()) {
        forms->OnTransformation.Subscribe(this, &PlayerController::TransformationController_Transformation);
        // Remembers the object actually subscribed to. transformationController is a public field
        // and may point elsewhere by the time OnDestroy unsubscribes.
        subscribedRef_.Reset(forms);
    }
}

void PlayerController::OnDestroy() {
    if (auto* physics = world().FindSystem<sl::PhysicsWorld>()) physics->RemoveFocus(transform());
    if (::TransformationController* forms = subscribedRef_.Get()) {
        forms->OnTransformation.Unsubscribe(this, &PlayerController::TransformationController_Transformation);
    }
    subscribedRef_.Reset();
}

void PlayerController::Update() {
    InputStep();
    TracePosition();
}

void PlayerController::InputStep() {
    PlayerInputHandler* input = inputHandler.Get();
    if (!input) return;
    const sl::Vec3 value = input->GetInput();
    if (PlayerMoveHandler* move = moveHandler.Get()) move->Move(input->GetLimitedInput());
    if (PlayerRotateHandler* rotate = rotateHandler.Get()) rotate->Rotate(value);
    if (FKOffsetHandler* lean = fkOffsetHandler.Get()) lean->Offset(value.x);
}

void PlayerController::TracePosition() {
    positionTraceClock_ += time().deltaTime();
    if (positionTraceClock_ < kPositionTraceInterval) return;
    // Subtracting the interval instead of zeroing the clock keeps the remainder, so the average
    // rate holds: 0.99 + 0.03 gives 1.02, one record is written and 0.02 carries over. A frame
    // writes at most one record; after a 2.5 s frame the remaining 1.5 triggers another on the
    // next.
    positionTraceClock_ -= kPositionTraceInterval;
    const sl::Vec3 p = transform().position();
    world().trace().Write("player_position", {{"x", p.x}, {"y", p.y}, {"z", p.z}});
}

void PlayerController::TransformationController_Transformation(int index, TransformationSettings* settings,
                                                               float delay) {
    // Null settings and an unknown index end the same way: an error is logged and the current form
    // stays fully in place.
    const Transformation* form = settings ? settings->Find(index) : nullptr;
    if (!form) {
        sl::Log::Error("{}: no form {} in the transformation table", DebugName(), index);
        return;
    }
    if (CameraController* cameras = CameraController::Instance()) cameras->ChangeCamera(form->Camera.Get());
    if (PlayerVfxManager* vfx = vfxManager.Get()) vfx->PlayTransformationVfx();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(Sounds::Transformation, false);

    // The record's values as they are now; the new look takes over when the change has played.
    const sl::Ref<sl::Animator> animator = form->Animator;
    const float moveType = form->AnimatorMoveType;
    const float speed = form->Speed;
    const sl::Ref<sl::FKOffsetSolver> offset = form->FKOffset;
    const sl::Ref<sl::Transform> hand = form->RightHand;
    // The form's values are captured by copy, so the table is not read again after the delay. The
    // handlers are looked up when the wait ends, so one replaced in the meantime receives the new
    // form.
    Routines::WaitAndDo(this, delay, [this, animator, moveType, speed, offset, hand] {
        if (::PlayerAnimator* anim = playerAnimator.Get()) {
            // The animator goes in first, so that the run style blend is requested with the new
            // form's animator already set.
            anim->SetAnimator(animator.Get());
            anim->PlayMoveAnimation(moveType);
        }
        if (PlayerMoveHandler* move = moveHandler.Get()) move->SetSpeed(speed);
        if (FKOffsetHandler* lean = fkOffsetHandler.Get()) lean->SetFKOffset(offset.Get());
        rightHand = hand;
    });
}
