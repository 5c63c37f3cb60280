/*
 * Picks the live virtual camera by priority, then by newest stamp, and updates the brains.
 */
#include "platform/camera/VirtualCameraSystem.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace sl {

VirtualCamera* VirtualCameraSystem::Live() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : virtualCameras) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp())) {
            best = v;
        }
    }
    return best;
}

void VirtualCameraSystem::Run(FramePhase, float) {
    // Looping over a copy keeps the iteration valid if a brain is enabled or disabled during an
    // update.
    const std::vector<CameraBrain*> list = brains;
    for (CameraBrain* b : list) b->ManualUpdate();
}

}  // namespace sl
