/*
 * Counts rises in a map of days whose hours get cells only once a rise falls into them, and
 * derives every figure of the report from those cells. Tallies filled apart can be merged in any
 * order, since counts add up and the first and last seconds are a minimum and a maximum. The
 * queries walk the map, so they see days in ascending order however the entries came in. The
 * choice of main days decides both what the timeline covers and which days are listed as outliers.
 */
#include "report/logs/rise_tally.h"

#include <algorithm>

#include "formats/civil_date.h"

namespace tessivane::report {
namespace {

constexpr int kMaxHourColumnDays = 14;
constexpr int kMaxDayColumns = 400;
// Rises this far from all others, and few, are taken for a clock set wrong.
constexpr int kOutlierGapDays = 366;
constexpr std::uint64_t kOutlierShare = 100;  // at most one rise in this many

}  // namespace

// Creates the day if it is new. The pointer stays good while other days are added, because a
// std::map does not move its elements.
void RiseTally::selectDay(int day) {
    current_ = &days_[day];
    currentDay_ = day;
}

// Hours without a rise share one empty set of cells, so that readers need no null check and
// allocate nothing.
const RiseTally::HourCells& RiseTally::cellsOf(const DayCells& day, int hour) {
    static const HourCells kNone{};
    return day[hour] ? *day[hour] : kNone;
}

void RiseTally::merge(const RiseTally& other) {
    for (const auto& [day, otherCells] : other.days_) {
        DayCells& cells = days_[day];
        for (int hour = 0; hour < 24; ++hour) {
            if (!otherCells[hour]) continue;
            // Only an hour new to this tally raises the count; one that both tallies hold is
            // counted once.
            if (!cells[hour]) {
                cells[hour] = std::make_unique<HourCells>();
                ++hours_;
            }
            for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
                HourCell& cell = (*cells[hour])[channel];
                const HourCell& add = (*otherCells[hour])[channel];
                cell.rises += add.rises;
                // An untouched cell has first at 0xFFFF and last at 0, so the minimum and maximum
                // take the other side's values unchanged.
                cell.first = std::min(cell.first, add.first);
                cell.last = std::max(cell.last, add.last);
            }
        }
    }
    current_ = nullptr;
}

// Between rises in different hours the stretch is exact from the first and
// last second of each hour; inside an hour only its bound (under an hour) is known.
ChannelSummary RiseTally::summary(int channel) const {
    ChannelSummary summary;
    for (const auto& [day, cells] : days_) {
        for (int hour = 0; hour < 24; ++hour) {
            const HourCell& cell = cellsOf(cells, hour)[channel];
            if (cell.rises == 0) continue;
            const Moment first{day, hour * 3600 + cell.first};
            if (summary.last) {
                const long long quiet = secondsFrom1970(first) - secondsFrom1970(*summary.last);
                // Stretches under an hour are dropped, as a longer one could lie unseen inside a
                // single hour. Rises at 10:59:50 and 12:00:05 give 3615 seconds, which counts. Of
                // equally long stretches the earliest stays.
                if (quiet >= 3600 &&
                    (!summary.longestQuiet || quiet > summary.longestQuiet->seconds)) {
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

std::vector<std::pair<int, std::uint64_t>> RiseTally::risesPerDay() const {
    std::vector<std::pair<int, std::uint64_t>> rises;
    for (const auto& [day, cells] : days_) {
        std::uint64_t count = 0;
        for (int hour = 0; hour < 24; ++hour) {
            for (const HourCell& cell : cellsOf(cells, hour)) count += cell.rises;
        }
        if (count) rises.emplace_back(day, count);
    }
    return rises;
}

// The days cut into groups at gaps of more than kOutlierGapDays; the group
// with the most rises is the main one, unless the others hold too many rises
// to be strays.
DaySpan RiseTally::mainDays() const {
    const auto rises = risesPerDay();
    if (rises.empty()) return {};
    std::uint64_t all = 0;
    for (const auto& day : rises) all += day.second;
    // Starting both spans at the first day lets the loop treat it like any other, without opening
    // a group for it.
    DaySpan best{rises.front().first, rises.front().first}, group = best;
    std::uint64_t bestRises = 0, groupRises = 0;
    for (std::size_t i = 0; i < rises.size(); ++i) {
        if (i > 0 && rises[i].first - rises[i - 1].first > kOutlierGapDays) {
            group = {rises[i].first, rises[i].first};
            groupRises = 0;
        }
        group.last = rises[i].first;
        groupRises += rises[i].second;
        // Each listed day has at least one rise, so a leading group passes its own earlier total
        // every day and best.last follows it to its end. On a tie the earlier group stays.
        if (groupRises > bestRises) {
            best = group;
            bestRises = groupRises;
        }
    }
    // With 1005 rises and 5 outside the main group, 500 is not above 1005 and the 5 are strays.
    // With 20 outside among 1020, 2000 is above 1020 and the whole span is kept.
    if ((all - bestRises) * kOutlierShare > all) return {rises.front().first, rises.back().first};
    return best;
}

std::vector<std::pair<int, std::uint64_t>> RiseTally::outlierDays() const {
    const DaySpan main = mainDays();
    std::vector<std::pair<int, std::uint64_t>> outliers;
    for (const auto& day : risesPerDay()) {
        if (day.first < main.first || day.first > main.last) outliers.push_back(day);
    }
    return outliers;
}

Timeline RiseTally::timeline() const {
    Timeline timeline;
    if (empty()) return timeline;
    const DaySpan main = mainDays();
    const int days = main.last - main.first + 1;
    // Rounded up: 400 days fit one day to a column, 401 days need two, which makes 201 columns
    // with the last one half used.
    const int daysPerColumn = (days + kMaxDayColumns - 1) / kMaxDayColumns;
    timeline.firstDay = main.first;
    timeline.hoursPerColumn = days <= kMaxHourColumnDays ? 1 : 24 * daysPerColumn;
    timeline.columns = (days * 24 + timeline.hoursPerColumn - 1) / timeline.hoursPerColumn;
    for (auto& row : timeline.rises) row.assign(timeline.columns, 0);
    for (const auto& [day, cells] : days_) {
        // Days outside the main span would give a column below zero or past the end of the row.
        if (day < main.first || day > main.last) continue;
        for (int hour = 0; hour < 24; ++hour) {
            const int column = ((day - timeline.firstDay) * 24 + hour) / timeline.hoursPerColumn;
            for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
                timeline.rises[channel][column] += cellsOf(cells, hour)[channel].rises;
            }
        }
    }
    return timeline;
}

// Takes in all days, the outliers too, so its sum can be higher than the timeline's.
HourOfDayCounts RiseTally::byHourOfDay() const {
    HourOfDayCounts counts{};
    for (const auto& entry : days_) {
        for (int hour = 0; hour < 24; ++hour) {
            for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
                counts[channel][hour] += cellsOf(entry.second, hour)[channel].rises;
            }
        }
    }
    return counts;
}

}  // namespace tessivane::report
