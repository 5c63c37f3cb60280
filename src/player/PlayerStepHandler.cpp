/*
 * Answers animation markers of the run clips with feedback for each footfall. The left and right
 * markers share Step and differ only in the particle system they pass; the shake marker is
 * separate and adds a haptic tap to the camera shake. The registrations below make the three
 * methods callable as animation events.
 */
#include "player/PlayerStepHandler.h"

#include "platform/anim/AnimationEvents.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"

SL_REGISTER_COMPONENT(PlayerStepHandler);
SL_ANIMATION_EVENT(PlayerStepHandler, PlayLeftStepVfx);
SL_ANIMATION_EVENT(PlayerStepHandler, PlayRightStepVfx);
SL_ANIMATION_EVENT(PlayerStepHandler, PlayShakeOnStep);

void PlayerStepHandler::PlayLeftStepVfx() { Step(leftStepVfx.Get()); }

void PlayerStepHandler::PlayRightStepVfx() { Step(rightStepVfx.Get()); }

void PlayerStepHandler::Step(sl::ParticleSystem* vfx) {
    // A missing particle system skips only the dust, the sound is still requested.
    if (vfx) vfx->Emit(1);
    AudioManager::PlayNamedSound(*this, sound, audioSource.Get(), false);
}

void PlayerStepHandler::PlayShakeOnStep() {
    CameraShakePreset* preset = cameraShakePreset.Get();
    // The preset governs the whole effect: without one there is no haptic tap either. Without a
    // CameraShaker the tap still plays.
    if (!preset) return;
    world().haptics().Play(sl::HapticType::Light);
    if (CameraShaker* shaker = CameraShaker::Instance()) shaker->Shake(preset);
}

void PlayerStepHandler::Fields(sl::FieldSet& f) {
    f.Field("leftStepVfx", leftStepVfx);
    f.Field("rightStepVfx", rightStepVfx);
    f.Field("cameraShakePreset", cameraShakePreset);
    f.Field("sound", sound);
    f.Field("audioSource", audioSource);
}
