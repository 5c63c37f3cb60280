/*
 * Sorts its own copy of the frame times once, then reads the median, the 99th percentile and the
 * worst by position.
 */
#include "app/window/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace stompline {

FrameTimeSummary SummarizeFrameTimes(std::vector<double> seconds) {
    FrameTimeSummary s;
    if (seconds.empty()) return s;
    std::sort(seconds.begin(), seconds.end());
    const size_t n = seconds.size();
    const auto rank = [&](double p) {
        // For 180 frames, p = 0.99 gives ceil(178.2) = 179, so index 178: the second longest.
        const size_t r = static_cast<size_t>(std::ceil(p * static_cast<double>(n)));
        return seconds[std::clamp<size_t>(r, 1, n) - 1];
    };
    // An even count has two middle frames: their mean.
    s.median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    s.p99 = rank(0.99);
    s.worst = seconds.back();
    return s;
}

}  // namespace stompline
