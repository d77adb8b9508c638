#include "service/IsoWeek.h"

namespace Backend {

IsoWeek IsoWeekOf(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const sys_days day = floor<days>(moment);
    const auto weekdayNumber = static_cast<int>(weekday{day}.iso_encoding());  // Monday 1 .. Sunday 7
    // The Thursday of the same week decides the year the week belongs to.
    const sys_days thursday = day + days{4 - weekdayNumber};
    const year weekYear = year_month_day{thursday}.year();
    const sys_days firstOfJanuary = sys_days{weekYear / January / 1};
    IsoWeek result;
    result.year = static_cast<int>(weekYear);
    result.week = static_cast<int>((thursday - firstOfJanuary).count() / 7) + 1;
    return result;
}

}  // namespace Backend
