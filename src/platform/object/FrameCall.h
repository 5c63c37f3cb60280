#pragma once
#include <cstdint>

namespace sl {

// Which of the per-frame calls a component type overrides; the world visits a component only
// in the loops of the calls its type has.
enum FrameCall : uint8_t {
    kCallsFixedUpdate = 1u << 0,
    kCallsUpdate = 1u << 1,
    kCallsLateUpdate = 1u << 2,
    kAllFrameCalls = kCallsFixedUpdate | kCallsUpdate | kCallsLateUpdate,
};

}  // namespace sl
