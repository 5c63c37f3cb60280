#pragma once
#include <vector>

namespace sl {

enum class HapticType { Light, Medium, Selection, Success, Warning };

// Device vibration pulses with a global switch. The desktop has no motor: pulses are recorded.
class Haptics {
public:
    void Play(HapticType type) {
        if (enabled_) played_.push_back(type);
    }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }
    const std::vector<HapticType>& played() const { return played_; }
    void ClearRecord() { played_.clear(); }

private:
    bool enabled_ = true;
    std::vector<HapticType> played_;
};

const char* HapticName(HapticType type);

}  // namespace sl
