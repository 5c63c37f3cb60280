/*
 * Steers a character through its rigidbody, or turns its own transform when there is none. Move
 * only raises a flag and starts the animation; FixedUpdate does the running while the flag is set
 * and a body exists. StopMove ends both for good unless a new body is assigned.
 */
#include "world/characters/AIMoveController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "world/characters/AIAnimatorController.h"

SL_REGISTER_COMPONENT(AIMoveController);

sl::Transform& AIMoveController::Body() const { return rb ? rb->transform() : transform(); }

void AIMoveController::Rotate() {
    sl::Transform& body = Body();
    if (turn_.IsActive()) turn_.Kill();
    const sl::Vec3 target = targetRotatiton;
    // The completion callback may come after the transform is gone, hence a Ref that is tested
    // there.
    sl::Ref<sl::Transform> turned(&body);
    turn_ =
        sl::Tween::Rotate(body, target, rotationTime, sl::RotateMode::Fast).SetLink(*this).OnComplete([turned, target] {
            if (turned) turned->SetEulerAngles(target);
        });
}

void AIMoveController::Move() {
    move = true;
    if (AIAnimatorController* animator = animatorController.Get()) animator->PlayMoveAnimation();
}

void AIMoveController::StopMove() {
    if (turn_.IsActive()) turn_.Kill();
    if (sl::Rigidbody* body = rb.Get()) world().Destroy(body);
    // With the reference cleared, Body falls back to the component's own transform.
    rb.Reset();
    move = false;
}

void AIMoveController::FixedUpdate() {
    if (!move) return;
    sl::Rigidbody* body = rb.Get();
    if (!body) return;
    if (body->position().y < fallLimit) {
        move = false;
        world().Destroy(&gameObject());
        return;
    }
    // Level ground: gravity keeps its say, so a runner off the edge falls.
    sl::Vec3 v = body->transform().forward() * forwardSpeed;
    // Only the vertical speed is carried over: facing +z at speed 4 while falling at 3 gives (0,
    // -3, 4).
    v.y = body->velocity().y;
    body->SetVelocity(v);
}

void AIMoveController::Fields(sl::FieldSet& f) {
    f.Field("animatorController", animatorController);
    f.Field("rb", rb);
    f.Field("forwardSpeed", forwardSpeed);
    f.Field("targetRotatiton", targetRotatiton);
    f.Field("rotationTime", rotationTime);
    f.Field("move", move);
    f.Field("fallLimit", fallLimit);
}
