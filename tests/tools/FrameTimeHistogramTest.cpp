// The autopilot's frame-time histogram: percentiles to within a bin of the sorted durations,
// whatever the number of frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "autopilot/FrameTimeHistogram.h"

using Tools::FrameTimeHistogram;

TEST(FrameTimeHistogram, PercentilesMatchTheSortedDurationsToHalfAPercent) {
    const std::vector<std::vector<double>> sessions = {
        {0.08},
        {0.05, 0.2, 0.09, 0.4, 0.1},
        {3.0, 3.0, 3.0, 250.0},
    };
    for (const auto& session : sessions) {
        FrameTimeHistogram histogram;
        for (const double ms : session) histogram.Add(ms);
        std::vector<double> sorted = session;
        std::sort(sorted.begin(), sorted.end());
        for (const double share : {0.0, 0.5, 0.99, 1.0}) {
            // The rank is cut down to a whole index. Of five durations, share 0.99 gives 3.96, so
            // index 3: 0.2 and not the longest, 0.4. Of four it gives index 2, so the single 250
            // shows only at share 1.
            const double exact = sorted[static_cast<size_t>(share * static_cast<double>(sorted.size() - 1))];
            EXPECT_NEAR(histogram.Percentile(share), exact, exact * 0.005) << "share " << share;
        }
    }
    EXPECT_EQ(FrameTimeHistogram().Percentile(0.5), 0.0);
}

TEST(FrameTimeHistogram, ExtremeDurationsLandInTheEndBins) {
    FrameTimeHistogram histogram;
    // NaN compares false with everything, so it needs its own way into the lowest bin beside zero
    // and the negative value.
    for (const double ms : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-9}) histogram.Add(ms);
    EXPECT_LT(histogram.Percentile(1.0), 1e-3);
    histogram.Add(std::numeric_limits<double>::infinity());
    histogram.Add(1e12);
    // Four short and two long durations: odd values are counted, not dropped.
    EXPECT_EQ(histogram.Count(), 6u);
    EXPECT_GT(histogram.Percentile(1.0), 9e4);
    // The top bin answers with a finite value even though infinity was added.
    EXPECT_TRUE(std::isfinite(histogram.Percentile(1.0)));
}
