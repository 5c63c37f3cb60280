/*
 * Answers the first "Enemy" collider to reach the wall with haptics and a camera shake, then tells
 * the enemy's side to stop through ILimitWallStop, so the wall needs to know nothing of the duel's
 * classes.
 */
#include "world/finish/LimitWall.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"

SL_REGISTER_COMPONENT(LimitWall);

void LimitWall::Fields(sl::FieldSet& f) {
    f.Field("cameraShakePreset", cameraShakePreset);
    f.Field("interactable", interactable);
}

void LimitWall::OnTriggerEnter(sl::Collider& other) {
    if (!interactable || !other.gameObject().CompareTag("Enemy")) return;
    interactable = false;
    world().haptics().Play(sl::HapticType::Medium);
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(cameraShakePreset.Get());
    // The collider may sit on a child of the enemy, so the search goes up its parents.
    if (ILimitWallStop* enemySide = other.gameObject().GetComponentInParent<ILimitWallStop>())
        enemySide->StopAtLimitWall();
}
