#include "platform/loop/Time.h"

#include <cmath>

namespace sl {

void Time::SampleFrameDuration(double realDelta) {
    const double sample = reportedFrameDuration_ > 0 ? reportedFrameDuration_ : realDelta;
    reportedFrameDuration_ = -1;
    // A zero-length frame (a clock that did not move) says nothing about the frame rate.
    if (!(sample > 0)) return;
    if (smoothDeltaTime_ <= 0) {
        smoothDeltaTime_ = sample;
    } else if (sample != smoothDeltaTime_) {
        smoothDeltaTime_ += (sample - smoothDeltaTime_) * kSmoothing;
    }
}

int Time::SmoothedFrameRate() const {
    if (smoothDeltaTime_ <= 0) return 0;
    return static_cast<int>(std::trunc(1.0 / smoothDeltaTime_));
}

}  // namespace sl
