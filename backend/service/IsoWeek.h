#pragma once
#include <chrono>

namespace Backend {

// The ISO 8601 week of a moment in UTC: weeks start on Monday, and week 1 of a year is the week
// that holds its first Thursday (so the first days of January may belong to the last week of
// the year before, and the last days of December to week 1 of the next).
struct IsoWeek {
    int year = 0;
    int week = 0;  // 1 to 53

    // A number that grows with time and differs for every week: year * 100 + week.
    int Key() const { return year * 100 + week; }
    bool operator==(const IsoWeek&) const = default;
};

IsoWeek IsoWeekOf(std::chrono::system_clock::time_point moment);

}  // namespace Backend
