/*
 * Raises the noise amplitude of the live virtual camera, then lets a routine bring it back to 0.
 * The camera is picked once per shake, so a shake stays with that camera's noise even if another
 * one goes live meanwhile. Without a brain, set in the scene or found by Start on the same object,
 * the world's live camera is used.
 */
#include "presentation/CameraShaker.h"

#include <algorithm>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "presentation/CameraShakePreset.h"

SL_REGISTER_COMPONENT(CameraShaker);

void CameraShaker::Start() {
    if (!brain) brain.Reset(GetComponent<sl::CameraBrain>());
}

void CameraShaker::Shake(const CameraShakePreset* preset) {
    if (!preset) return;
    sl::CameraBrain* b = brain.Get();
    sl::VirtualCamera* live = b ? b->ActiveVirtualCamera() : sl::VirtualCamera::Live(world());
    sl::CameraNoise* noise = live ? live->noise() : nullptr;
    if (!noise) {
        sl::Log::Error("No perlin noise on virtual camera");
        return;
    }
    noise->amplitudeGain = preset->intensity;
    // The preset's values are taken now: the routine keeps its own shake even if the preset changes.
    StartRoutine(ShakeRoutine(sl::Ref<sl::CameraNoise>(noise), preset->intensity, preset->time, preset->fade));
}

sl::Routine CameraShaker::ShakeRoutine(sl::Ref<sl::CameraNoise> noise, float intensity, float duration, bool fade) {
    if (!fade) {
        co_await sl::WaitForSeconds(duration);
    } else {
        float remaining = duration;
        // The calling frame already has full intensity, so the countdown starts with the next
        // frame's delta.
        if (remaining > 0) co_await sl::NextFrame();
        while (remaining > 0) {
            remaining -= time().deltaTime();
            // With intensity 2 and duration 0.5, 0.2 s left gives 2 * 0.4 = 0.8.
            if (sl::CameraNoise* n = noise.Get())
                n->amplitudeGain = intensity * std::clamp(remaining / duration, 0.0f, 1.0f);
            if (remaining > 0) co_await sl::NextFrame();
        }
    }
    if (sl::CameraNoise* n = noise.Get()) n->amplitudeGain = 0;
}

void CameraShaker::Fields(sl::FieldSet& f) { f.Field("brain", brain); }
