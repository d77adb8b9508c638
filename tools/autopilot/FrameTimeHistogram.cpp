#include "autopilot/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace Tools {

namespace {

constexpr double Decades(double low, double high) {
    double decades = 0.0;
    for (double value = low; value < high; value *= 10.0) decades += 1.0;
    return decades;
}

}  // namespace

void FrameTimeHistogram::Add(double milliseconds) {
    constexpr double binsPerDecade = kBins / Decades(kLowestMs, kHighestMs);
    int bin = 0;
    // Not-a-number and anything at or below the lowest bound go to the first bin.
    if (milliseconds > kLowestMs) {
        const double position = std::log10(milliseconds / kLowestMs) * binsPerDecade;
        bin = position >= kBins - 1 ? kBins - 1 : static_cast<int>(position);
    }
    ++bins_[static_cast<std::size_t>(bin)];
    ++count_;
}

double FrameTimeHistogram::Percentile(double share) const {
    if (count_ == 0) return 0.0;
    constexpr double binsPerDecade = kBins / Decades(kLowestMs, kHighestMs);
    // The element at index share * (count - 1) of the sorted durations.
    const double clamped = std::clamp(share, 0.0, 1.0);
    const std::uint64_t wanted = static_cast<std::uint64_t>(clamped * static_cast<double>(count_ - 1)) + 1;
    std::uint64_t seen = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        seen += bins_[static_cast<std::size_t>(bin)];
        if (seen >= wanted) return kLowestMs * std::pow(10.0, (bin + 0.5) / binsPerDecade);
    }
    return kHighestMs;
}

}  // namespace Tools
