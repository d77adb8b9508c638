#pragma once
#include <array>
#include <cstdint>

namespace Tools {

// Frame durations counted in fixed logarithmic bins, so that a session of any length keeps the
// same few kilobytes and still gives its percentiles: each bin spans about half a percent, from
// a tenth of a microsecond to 100 seconds (shorter and longer frames fall into the end bins).
class FrameTimeHistogram {
public:
    void Add(double milliseconds);
    std::uint64_t Count() const { return count_; }
    // The duration below which `share` (0 to 1) of the frames fall, to the bin's precision; 0
    // when nothing was added.
    double Percentile(double share) const;

private:
    static constexpr int kBins = 4096;
    static constexpr double kLowestMs = 1e-4;
    static constexpr double kHighestMs = 1e5;

    std::array<std::uint64_t, kBins> bins_{};
    std::uint64_t count_ = 0;
};

}  // namespace Tools
