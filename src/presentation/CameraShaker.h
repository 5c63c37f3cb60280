#pragma once
#include "core/SceneSingleton.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

namespace sl {
class CameraBrain;
class CameraNoise;
}  // namespace sl
class CameraShakePreset;

// Shakes whatever virtual camera is live by raising its noise amplitude for a while. Shakes are
// not queued: each sets its intensity at once, and the first to end drops the amplitude to 0.
class CameraShaker : public SceneSingleton<CameraShaker> {
public:
    sl::Ref<sl::CameraBrain> brain;

    void Shake(const CameraShakePreset* preset);
    void Shake(const sl::Ref<CameraShakePreset>& preset) { Shake(preset.Get()); }
    void Shake(const CameraShakePreset& preset) { Shake(&preset); }

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine ShakeRoutine(sl::Ref<sl::CameraNoise> noise, float intensity, float duration, bool fade);
};
