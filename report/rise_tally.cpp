/*
 * Answers questions about the rises from a map of days, each a grid of hours by channels with a
 * count and the first and last second. RiseTally::add in the header fills the grid through a
 * pointer to the current day, which selectDay moves. summary, timeline and byHourOfDay each walk
 * the whole map and store nothing, so they can be called in any order.
 */
#include "rise_tally.h"

#include <algorithm>

#include "civil_date.h"

namespace report {
namespace {

constexpr int kMaxHourColumnDays = 14;
constexpr int kMaxDayColumns = 400;

}  // namespace

void RiseTally::selectDay(int day) {
    // Creates the day if it is new. Entries of a std::map do not move when others are added, so
    // the pointer stays valid while add keeps to the same day.
    current_ = &days_[day];
    currentDay_ = day;
}

void RiseTally::merge(const RiseTally& other) {
    for (const auto& [day, otherCells] : other.days_) {
        DayCells& cells = days_[day];
        for (int hour = 0; hour < 24; ++hour) {
            for (int channel = 0; channel < kLogChannels; ++channel) {
                HourCell& cell = cells[hour][channel];
                const HourCell& add = otherCells[hour][channel];
                cell.rises += add.rises;
                // A cell without rises has first 0xFFFF and last 0, so it changes neither the
                // minimum nor the maximum.
                cell.first = std::min(cell.first, add.first);
                cell.last = std::max(cell.last, add.last);
            }
        }
    }
    // Makes the next add look its day up again.
    current_ = nullptr;
}

// Between rises in different hours the stretch is exact from the first and
// last second of each hour; inside an hour only its bound (under an hour) is known.
ChannelSummary RiseTally::summary(int channel) const {
    ChannelSummary summary;
    // The map is ordered by day, so the cells come in order of time and summary.last is the rise
    // just before this cell's first.
    for (const auto& [day, cells] : days_) {
        for (int hour = 0; hour < 24; ++hour) {
            const HourCell& cell = cells[hour][channel];
            if (cell.rises == 0) continue;
            const Moment first{day, hour * 3600 + cell.first};
            if (summary.last) {
                const long long quiet = secondsFrom1970(first) - secondsFrom1970(*summary.last);
                // A gap inside one hour is at most 3599 seconds, so one of 3600 or more is longer
                // than any that the cells hide. From 08:10:00 to 09:30:00 is 4800 and counts; from
                // 08:50:00 to 09:10:00 is 1200 and does not. Of equal stretches the earliest
                // stays.
                if (quiet >= 3600 && (!summary.longestQuiet || quiet > summary.longestQuiet->seconds)) {
                    summary.longestQuiet = QuietStretch{*summary.last, first, quiet};
                }
            }
            if (!summary.first) summary.first = first;
            summary.last = Moment{day, hour * 3600 + cell.last};
            summary.rises += cell.rises;
        }
    }
    return summary;
}

Timeline RiseTally::timeline() const {
    Timeline timeline;
    if (empty()) return timeline;
    const int days = lastDay() - firstDay() + 1;
    // Rounded up, so that the columns stay within kMaxDayColumns: 400 days give 1 day per column,
    // while 401 give 2 and so 201 columns.
    const int daysPerColumn = (days + kMaxDayColumns - 1) / kMaxDayColumns;
    timeline.firstDay = firstDay();
    timeline.hoursPerColumn = days <= kMaxHourColumnDays ? 1 : 24 * daysPerColumn;
    timeline.columns = (days * 24 + timeline.hoursPerColumn - 1) / timeline.hoursPerColumn;
    // Every channel gets a full row of zeros, so days and hours without rises still have their
    // columns.
    for (auto& row : timeline.rises) row.assign(timeline.columns, 0);
    for (const auto& [day, cells] : days_) {
        for (int hour = 0; hour < 24; ++hour) {
            // With 48 hours per column, hour 5 of the fourth day is hour 77 and falls in column 1.
            const int column = ((day - timeline.firstDay) * 24 + hour) / timeline.hoursPerColumn;
            for (int channel = 0; channel < kLogChannels; ++channel) {
                timeline.rises[channel][column] += cells[hour][channel].rises;
            }
        }
    }
    return timeline;
}

HourOfDayCounts RiseTally::byHourOfDay() const {
    HourOfDayCounts counts{};
    for (const auto& entry : days_) {
        for (int hour = 0; hour < 24; ++hour) {
            for (int channel = 0; channel < kLogChannels; ++channel) {
                // The indexes swap here: a day's grid is by hour and then channel, the result by
                // channel and then hour.
                counts[channel][hour] += entry.second[hour][channel].rises;
            }
        }
    }
    return counts;
}

}  // namespace report
