/*
 * Replaces the whole hand with its cut parts, throws the fingers and reports the cut through
 * CharacterFeedback. CutFingers draws one impulse and one spin from the world's random source,
 * applies them to each finger present and passes those bodies to a DebrisRest on the same object,
 * if there is one.
 */
#include "world/destructibles/TitanHand.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "world/characters/CharacterFeedback.h"
#include "world/destructibles/DebrisRest.h"

SL_REGISTER_COMPONENT(TitanHand);

void TitanHand::Interact(PlayerController* playerController) {
    if (!InteractionAvailable()) return;
    InteractableBehavior::Interact(playerController);
    PlaySound(false);
    if (handModel) handModel->SetActive(false);
    // Switched on before CutFingers, so finger bodies inside these parts are active when the
    // impulses arrive.
    for (const auto& part : cutHandModels) {
        if (part) part->SetActive(true);
    }
    CutFingers(fingersRigidbodies);
    CharacterFeedback::PlayerSlash(playerController);
    CharacterFeedback::ShowPerfectText();
    CharacterFeedback::Trace(world(), "titan_hand", "cut");
}

void TitanHand::CutFingers(const std::vector<sl::Ref<sl::Rigidbody>>& fingers) {
    sl::Random& random = world().random();
    // The draws share the world's random source, so adding, removing or reordering them changes
    // the values that later draws receive.
    const float forward = random.Range(forwardForceMin, forwardForceMax);
    const float up = random.Range(upwardForceMin, upwardForceMax);
    float side = random.Range(sideForceMin, sideForceMax);
    // The range sets the strength and this flip the direction: with the defaults the side push
    // lies in 0.5 to 5 or -5 to -0.5, so the fingers do not fly straight ahead.
    if (!(random.Value() > 0.5)) side = -side;
    const sl::Vec3 torque = random.Range3<sl::Vec3>(-maxTorque, maxTorque);
    std::vector<sl::Rigidbody*> loose;
    for (const auto& ref : fingers) {
        sl::Rigidbody* finger = ref.Get();
        if (!finger) continue;
        finger->AddForce(sl::Vec3(side, up, forward), sl::ForceMode::Impulse);
        finger->AddTorque(torque, sl::ForceMode::Impulse);
        loose.push_back(finger);
    }
    // Only the bodies that were pushed are watched; without the component they simply stay loose.
    if (DebrisRest* rest = GetComponent<DebrisRest>()) rest->Watch(loose);
}

void TitanHand::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("handModel", handModel);
    f.Field("cutHandModels", cutHandModels);
    f.Field("fingersRigidbodies", fingersRigidbodies);
    f.Field("forwardForceMax", forwardForceMax);
    f.Field("forwardForceMin", forwardForceMin);
    f.Field("upwardForceMax", upwardForceMax);
    f.Field("upwardForceMin", upwardForceMin);
    f.Field("sideForceMax", sideForceMax);
    f.Field("sideForceMin", sideForceMin);
    f.Field("maxTorque", maxTorque);
}
