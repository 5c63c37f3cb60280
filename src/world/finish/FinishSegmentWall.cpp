/*
 * Bursts a brick wall when the first "Enemy" collider enters: haptics, shake and sound go off, the
 * bricks are handed to physics and the slow motion starts. SlowMotion is static and works on its
 * host's clock, so other components can run it too.
 */
#include "world/finish/FinishSegmentWall.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"

SL_REGISTER_COMPONENT(FinishSegmentWall);

void FinishSegmentWall::Fields(sl::FieldSet& f) {
    f.Field("bricks", bricks);
    f.Field("cameraShakePreset", cameraShakePreset);
    f.Field("audioSource", audioSource);
    f.Field("audioClip", audioClip);
    f.Field("interactable", interactable);
}

void FinishSegmentWall::OnTriggerEnter(sl::Collider& other) {
    if (!interactable || !other.gameObject().CompareTag("Enemy")) return;
    interactable = false;
    world().haptics().Play(sl::HapticType::Medium);
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(cameraShakePreset.Get());
    AudioManager::PlayNamedSound(*this, audioClip, audioSource.Get(), true);
    // No push: the enemy's body scatters them.
    for (const auto& brick : bricks) {
        if (sl::Rigidbody* b = brick.Get()) {
            // Contacts do not move a kinematic body, so the brick turns dynamic first; waking it
            // keeps a sleeping one from hanging in the air.
            b->SetIsKinematic(false);
            b->WakeUp();
        }
    }
    StartRoutine(SlowMotion(*this));
}

sl::Routine FinishSegmentWall::SlowMotion(sl::Component& host) {
    sl::Time& clock = host.time();
    // Read before the first wait and put back at the end. kSlowScale is set as it is, not
    // multiplied: a scale of 1 goes to 0.6 and back to 1.
    const float found = clock.timeScale();
    co_await sl::WaitForSeconds(0.1f);
    clock.SetTimeScale(kSlowScale);
    co_await sl::WaitForSeconds(0.2f);
    clock.SetTimeScale(found);
}
