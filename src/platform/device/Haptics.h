#pragma once
#include <functional>
#include <vector>

namespace sl {

enum class HapticType { Light, Medium, Selection, Success, Warning };

// Device vibration pulses with a global switch (the vibration setting and low quality both turn
// it off). Pulses are recorded; a device with a motor also hands them to `motor` (the browser's
// navigator.vibrate). Nothing reaches the motor while the switch is off.
class Haptics {
public:
    using Motor = std::function<void(HapticType)>;

    void Play(HapticType type) {
        if (!enabled_) return;
        played_.push_back(type);
        if (motor_) motor_(type);
    }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }
    void SetMotor(Motor motor) { motor_ = std::move(motor); }
    const std::vector<HapticType>& played() const { return played_; }
    void ClearRecord() { played_.clear(); }

private:
    bool enabled_ = true;
    std::vector<HapticType> played_;
    Motor motor_;
};

const char* HapticName(HapticType type);

// A pulse as a vibration pattern: milliseconds on, off, on, ... Light taps are short; success and
// warning are felt as two beats, a warning's longer and harder to miss.
const std::vector<int>& HapticPattern(HapticType type);

}  // namespace sl
