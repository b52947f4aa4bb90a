// The days asked for with --from and --to, both included.
#pragma once

#include <climits>

namespace tessivane::report {

struct DayRange {
    int from = INT_MIN;
    int to = INT_MAX;
    bool holds(int day) const { return day >= from && day <= to; }
};

}  // namespace tessivane::report
