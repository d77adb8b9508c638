#pragma once
#include <array>
#include <string>
#include <vector>

namespace Tools {

// What ended a run: a traffic car, a police barrier, the chasing police car, or the time limit
// of a multi-run session (the pilot then quit the run through the pause window).
enum class RunEnd { Traffic, Barrier, Police, TimeLimit };
inline constexpr std::size_t kRunEndKinds = 4;
const char* RunEndName(RunEnd end);

// One run of the autopilot: game seconds from its first upward swipe to its end, and its score.
struct RunRecord {
    double seconds = 0.0;
    int score = 0;
    RunEnd end = RunEnd::Traffic;
};

// Median, quartiles and extremes of a list of values (quartiles interpolated between the
// nearest ranks; all zero for an empty list).
struct Distribution {
    double min = 0.0;
    double lowerQuartile = 0.0;
    double median = 0.0;
    double upperQuartile = 0.0;
    double max = 0.0;

    static Distribution Of(std::vector<double> values);
};

// The spread of run lengths and scores over the runs of a session, and what ended them.
struct RunLengthReport {
    int runs = 0;
    Distribution seconds;
    Distribution scores;
    std::array<int, kRunEndKinds> endedBy{};

    static RunLengthReport Of(const std::vector<RunRecord>& records);
    int EndedBy(RunEnd end) const { return endedBy[static_cast<std::size_t>(end)]; }

    // Four lines, for example:
    //   runs 200
    //   seconds: min 8.2, q1 40.1, median 71.5, q3 118.0, max 300.0
    //   score: min 310, q1 1805, median 3390, q3 5710, max 14208
    //   ended by: traffic 92, barrier 41, police 60, time limit 7
    std::string ToText() const;
};

}  // namespace Tools
