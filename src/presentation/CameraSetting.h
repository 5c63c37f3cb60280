#pragma once
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "presentation/VirtualCameraType.h"

namespace sl {
class FieldSet;
}

// One slot of the camera table: the virtual camera object that serves a type.
struct CameraSetting {
    VirtualCameraType Type = VirtualCameraType::Start;
    sl::Ref<sl::GameObject> Camera;

    void Fields(sl::FieldSet& f);
};
