/*
 * Runs two independent reactions of one titan. Interact plays the action animation once, guarded
 * by the interaction flag, while a touch on the neck zone goes through CutHead, guarded by
 * beheaded_, so the head can come off whether or not the titan has reacted. CutHead swaps the
 * models, throws the loose head as a physics body and turns the rest over with a tween. Start
 * subscribes to the neck zone and OnDestroy takes that subscription back.
 */
#include "world/characters/CollosalTitan.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "world/CollisionHandler.h"
#include "world/characters/AIAnimatorController.h"
#include "world/characters/CharacterFeedback.h"
#include "world/destructibles/DebrisRest.h"

SL_REGISTER_COMPONENT(CollosalTitan);

void CollosalTitan::Start() {
    // The loose head and the headless model stay hidden until ShowHeadlessModel swaps them in for
    // titanModel.
    if (head) head->SetActive(false);
    if (headlessModel) headlessModel->SetActive(false);
    if (CollisionHandler* neck = collisionHandler.Get())
        neck->SubscribePlayerCollision(this, &CollosalTitan::Neck_PlayerCollision);
}

void CollosalTitan::OnDestroy() {
    if (CollisionHandler* neck = collisionHandler.Get())
        neck->UnsubscribePlayerCollision(this, &CollosalTitan::Neck_PlayerCollision);
}

void CollosalTitan::Interact(PlayerController* /*playerController*/) {
    if (!InteractionAvailable()) return;
    SetInteractionAvailable(false);
    if (AIAnimatorController* animator = animatorController.Get()) animator->PlayActionAnimation();
    CharacterFeedback::Trace(world(), "collosal_titan", "react");
}

void CollosalTitan::Neck_PlayerCollision(PlayerController* player) { CutHead(player, true); }

void CollosalTitan::CutHead(PlayerController* playerController, bool playerAnimation) {
    // The neck zone stays live: later touches find the head already gone.
    if (beheaded_) return;
    // Set before any of the steps below, so that a further call during them returns at once and
    // the head is pushed and the sound played a single time.
    beheaded_ = true;
    if (playerAnimation) CharacterFeedback::PlayerSlash(playerController);
    // The swap must precede the push: it frees the head from its parent, and only then does the
    // impulse act on a head that nothing else moves.
    ShowHeadlessModel();
    PushHead();
    FallBody();
    PlayEffects();
    PlaySound(false);
    CharacterFeedback::ShowPerfectText();
    CharacterFeedback::Trace(world(), "collosal_titan", "behead");
}

void CollosalTitan::ShowHeadlessModel() {
    if (titanModel) titanModel->SetActive(false);
    // The loose head may ride on an animated bone or on the falling body until now; from here on
    // only its own body moves it.
    if (head && head->transform().parent()) head->transform().SetParent(nullptr, true);
    if (head) head->SetActive(true);
    if (headlessModel) headlessModel->SetActive(true);
}

void CollosalTitan::PushHead() {
    sl::Rigidbody* rb = headRb.Get();
    if (!rb) return;
    // The push uses world axes, x for sideForce and z for forwardForce, so it does not turn with
    // the titan.
    rb->AddForce(sl::Vec3(sideForce, upwardForce, forwardForce), sl::ForceMode::Impulse);
    sl::Random& random = world().random();
    // Each axis gets its own draw between -maxTorque and maxTorque, so the head tumbles
    // differently each time.
    const sl::Vec3 torque = random.Range3<sl::Vec3>(-maxTorque, maxTorque);
    rb->AddTorque(torque, sl::ForceMode::Force);
    if (DebrisRest* rest = GetComponent<DebrisRest>()) rest->Watch({rb});
}

void CollosalTitan::FallBody() {
    // InCubic starts slowly and speeds up like a toppling weight: halfway through fallingTime only
    // 0.5 cubed, an eighth of the turn, is done.
    sl::Tween::Rotate(transform(), fallRotation, fallingTime).SetEase(sl::Ease::InCubic).SetLink(*this);
}

void CollosalTitan::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("animatorController", animatorController);
    f.Field("collisionHandler", collisionHandler);
    f.Field("titanModel", titanModel);
    f.Field("headlessModel", headlessModel);
    f.Field("head", head);
    f.Field("headRb", headRb);
    f.Field("forwardForce", forwardForce);
    f.Field("upwardForce", upwardForce);
    f.Field("sideForce", sideForce);
    f.Field("maxTorque", maxTorque);
    f.Field("fallingTime", fallingTime);
    f.Field("fallRotation", fallRotation);
}
