/*
 * Boils the runs of a session down to a spread of lengths, a spread of scores and a tally of
 * endings, and prints them as text. RunLengthReport::Of splits the records into two lists and
 * moves each into Distribution::Of, which sorts it before At reads the quartiles from it. ToText
 * then only formats the stored numbers.
 */
#include "autopilot/RunLengthReport.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Tools {

const char* RunEndName(RunEnd end) {
    switch (end) {
        case RunEnd::Traffic:
            return "traffic";
        case RunEnd::Barrier:
            return "barrier";
        case RunEnd::Police:
            return "police";
        case RunEnd::TimeLimit:
            return "time limit";
    }
    return "?";
}

namespace {

// The value at `share` of the sorted list, between the two nearest ranks.
double At(const std::vector<double>& sorted, double share) {
    // The list must not be empty, since size() - 1 would wrap around. For 10, 20, 30, 40 and share
    // 0.25 the rank is 0.75, so the result is 10 + (20 - 10) * 0.75 = 17.5.
    const double rank = share * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    // At share 1 the rank is the last index, so the upper neighbour is held inside the list.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = rank - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

}  // namespace

Distribution Distribution::Of(std::vector<double> values) {
    Distribution d;
    if (values.empty()) return d;
    std::sort(values.begin(), values.end());
    d.min = values.front();
    d.lowerQuartile = At(values, 0.25);
    d.median = At(values, 0.5);
    d.upperQuartile = At(values, 0.75);
    d.max = values.back();
    return d;
}

RunLengthReport RunLengthReport::Of(const std::vector<RunRecord>& records) {
    RunLengthReport report;
    report.runs = static_cast<int>(records.size());
    std::vector<double> seconds;
    std::vector<double> scores;
    seconds.reserve(records.size());
    scores.reserve(records.size());
    for (const RunRecord& record : records) {
        seconds.push_back(record.seconds);
        scores.push_back(record.score);
        // The enum value is the index, so kRunEndKinds has to grow with RunEnd.
        report.endedBy[static_cast<std::size_t>(record.end)] += 1;
    }
    report.seconds = Distribution::Of(std::move(seconds));
    report.scores = Distribution::Of(std::move(scores));
    return report;
}

std::string RunLengthReport::ToText() const {
    return fmt::format(
        "runs {}\n"
        "seconds: min {:.1f}, q1 {:.1f}, median {:.1f}, q3 {:.1f}, max {:.1f}\n"
        "score: min {:.0f}, q1 {:.0f}, median {:.0f}, q3 {:.0f}, max {:.0f}\n"
        "ended by: traffic {}, barrier {}, police {}, time limit {}",
        runs, seconds.min, seconds.lowerQuartile, seconds.median, seconds.upperQuartile, seconds.max,
        scores.min, scores.lowerQuartile, scores.median, scores.upperQuartile, scores.max,
        EndedBy(RunEnd::Traffic), EndedBy(RunEnd::Barrier), EndedBy(RunEnd::Police),
        EndedBy(RunEnd::TimeLimit));
}

}  // namespace Tools
