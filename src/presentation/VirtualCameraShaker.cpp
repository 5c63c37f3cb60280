/*
 * Shakes a camera by raising the amplitude gain of its noise and dropping it to zero once a timer
 * runs out in Update.
 */
#include "presentation/VirtualCameraShaker.h"

#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(VirtualCameraShaker);

void VirtualCameraShaker::Start() {
    // A camera already set is kept; otherwise the one on the same object is used.
    if (!virtualCamera) virtualCamera.Reset(GetComponent<sl::VirtualCamera>());
    if (sl::VirtualCamera* v = virtualCamera.Get()) _perlinCamera.Reset(v->noise());
    if (sl::CameraNoise* n = _perlinCamera.Get()) n->amplitudeGain = 0;
}

void VirtualCameraShaker::ShakeCamera(float intensity, float seconds) {
    // A new call replaces strength and remaining time: 0.2 over 0.5 left gives 0.2.
    if (sl::CameraNoise* n = _perlinCamera.Get()) n->amplitudeGain = intensity;
    screenShakeTimer = seconds;
}

void VirtualCameraShaker::Update() {
    if (screenShakeTimer <= 0) return;
    screenShakeTimer -= time().deltaTime();
    if (screenShakeTimer <= 0) {
        if (sl::CameraNoise* n = _perlinCamera.Get()) n->amplitudeGain = 0;
    }
}

void VirtualCameraShaker::Fields(sl::FieldSet& f) { f.Field("virtualCamera", virtualCamera); }
