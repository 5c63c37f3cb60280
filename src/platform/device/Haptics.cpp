/*
 * Maps each haptic type to a name and to a vibration pattern.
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

// The patterns are static, so the returned reference stays valid after the call. Success runs 15
// ms on, 60 off and 25 on, 100 ms in all.
const std::vector<int>& HapticPattern(HapticType type) {
    static const std::vector<int> light{10}, medium{20}, selection{6}, success{15, 60, 25}, warning{30, 50, 30, 50, 30};
    switch (type) {
        case HapticType::Light: return light;
        case HapticType::Medium: return medium;
        case HapticType::Selection: return selection;
        case HapticType::Success: return success;
        case HapticType::Warning: return warning;
    }
    return light;
}

}  // namespace sl
