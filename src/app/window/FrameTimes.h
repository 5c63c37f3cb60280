#pragma once
#include <vector>

namespace stompline {

// Spread of measured frame times, in seconds.
struct FrameTimeSummary {
    double median = 0;
    double p99 = 0;  // 99 of 100 frames took this long or less
    double worst = 0;
};

// Nearest-rank percentiles; all zero for no frames.
FrameTimeSummary SummarizeFrameTimes(std::vector<double> seconds);

}  // namespace stompline
