// The days asked for with --from and --to, both included, or moments of
// them: the first and the last second kept, local time as written.
#pragma once

#include <climits>
#include <cstdio>
#include <string>

#include "formats/civil_date.h"

namespace tessivane::report {

constexpr int kLastSecondOfDay = 24 * 3600 - 1;

struct DayRange {
    int from = INT_MIN;
    int to = INT_MAX;
    int fromSecond = 0;  // of the day from
    int toSecond = kLastSecondOfDay;

    bool holds(int day, int second) const {
        return (day > from || (day == from && second >= fromSecond)) &&
               (day < to || (day == to && second <= toSecond));
    }
    bool backwards() const { return from > to || (from == to && fromSecond > toSecond); }
    // "2026-03-01", or "2026-03-01T10:05:00" for a moment in the day.
    std::string fromText() const { return momentText(from, fromSecond, 0); }
    std::string toText() const { return momentText(to, toSecond, kLastSecondOfDay); }

private:
    static std::string momentText(int day, int second, int whole) {
        std::string text = isoDay(day);
        if (second == whole) return text;
        char clock[16];
        std::snprintf(clock, sizeof clock, "T%02d:%02d:%02d", second / 3600, second / 60 % 60,
                      second % 60);
        return text + clock;
    }
};

}  // namespace tessivane::report
