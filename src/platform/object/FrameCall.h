#pragma once
#include <cstdint>

namespace sl {

// Which of the per-frame and contact calls a component type overrides; the world visits a
// component only in the loops of the calls its type has, and physics tells a contact only to
// the components that listen for it.
enum FrameCall : uint8_t {
    kCallsFixedUpdate = 1u << 0,
    kCallsUpdate = 1u << 1,
    kCallsLateUpdate = 1u << 2,
    kCallsTriggerEnter = 1u << 3,
    kCallsTriggerExit = 1u << 4,
    kCallsCollisionEnter = 1u << 5,
    kAllFrameCalls = kCallsFixedUpdate | kCallsUpdate | kCallsLateUpdate | kCallsTriggerEnter | kCallsTriggerExit |
                     kCallsCollisionEnter,
};

}  // namespace sl
