/*
 * Maps each haptic type to a fixed lower-case word, and a value outside the enumeration to a
 * question mark.
 */
#include "platform/device/Haptics.h"

namespace sl {

const char* HapticName(HapticType type) {
    switch (type) {
        case HapticType::Light: return "light";
        case HapticType::Medium: return "medium";
        case HapticType::Selection: return "selection";
        case HapticType::Success: return "success";
        case HapticType::Warning: return "warning";
    }
    return "?";
}

}  // namespace sl
