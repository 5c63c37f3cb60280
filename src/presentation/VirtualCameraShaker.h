#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class VirtualCamera;
class CameraNoise;
}  // namespace sl

// A shake owned by one virtual camera: holds the amplitude for a time, then cuts it.
class VirtualCameraShaker : public sl::Component {
public:
    sl::Ref<sl::VirtualCamera> virtualCamera;
    sl::Ref<sl::CameraNoise> _perlinCamera;
    float screenShakeTimer = 0;

    void ShakeCamera(float intensity, float time);

    void Start() override;
    void Update() override;
    void Fields(sl::FieldSet& f) override;
};
