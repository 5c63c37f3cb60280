/*
 * Feeds lists of frame times to SummarizeFrameTimes and compares the median, 99th percentile and
 * worst value with a table, including an empty list, which must give zeros.
 */
#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <vector>

#include "app/window/FrameTimes.h"

namespace frametimes {

struct SummaryCase {
    std::vector<double> frames;
    double median, p99, worst;
};

class FrameTimeSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FrameTimeSummaryTest, MedianPercentileAndWorst) {
    const SummaryCase& c = GetParam();
    const stompline::FrameTimeSummary s = stompline::SummarizeFrameTimes(c.frames);
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.p99, c.p99);
    EXPECT_DOUBLE_EQ(s.worst, c.worst);
}

std::vector<double> HundredWithTwoStalls() {
    // The other 98 frames keep the median at 0.010, so the two stalls show only in the percentile
    // and the worst value.
    std::vector<double> v(100, 0.010);
    v[17] = 0.050;
    v[60] = 0.030;  // the 99th percentile is the second-worst of a hundred
    return v;
}

// With an even count the median is the mean of the middle two: (0.02 + 0.03) / 2 = 0.025.
INSTANTIATE_TEST_SUITE_P(Cases, FrameTimeSummaryTest,
                         ::testing::Values(SummaryCase{{}, 0, 0, 0}, SummaryCase{{0.02}, 0.02, 0.02, 0.02},
                                           SummaryCase{{0.03, 0.01, 0.02}, 0.02, 0.03, 0.03},         // unsorted input
                                           SummaryCase{{0.01, 0.04, 0.02, 0.03}, 0.025, 0.04, 0.04},  // even count
                                           SummaryCase{HundredWithTwoStalls(), 0.010, 0.030, 0.050}));

}  // namespace frametimes
#endif
