// The rises of the log, counted per channel and wall-clock hour as written:
// a repeated hour (the clock set back) counts its rises together, a skipped
// hour stays empty. Memory grows with the hours that hold a rise, not with
// the lines, nor with the span they are spread over.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "formats/log_line.h"

namespace tessivane::report {

struct Moment {
    int day;
    int secondOfDay;
};

inline long long secondsFrom1970(const Moment& moment) {
    return static_cast<long long>(moment.day) * 86400 + moment.secondOfDay;
}

struct QuietStretch {
    Moment from;
    Moment to;
    long long seconds;
};

struct ChannelSummary {
    std::uint64_t rises = 0;
    std::optional<Moment> first;
    std::optional<Moment> last;
    // The longest time between two rises, known to the second when it is an
    // hour or longer; nothing when every stretch is shorter (or fewer than two rises).
    std::optional<QuietStretch> longestQuiet;
};

// Rises per channel and column of time; a column is an hour or some whole days.
struct Timeline {
    int firstDay = 0;
    int hoursPerColumn = 1;
    int columns = 0;
    std::array<std::vector<std::uint64_t>, kTrackedChannelCount> rises;
};

// Days with rises, both included.
struct DaySpan {
    int first = 0;
    int last = 0;
};

using HourOfDayCounts = std::array<std::array<std::uint64_t, 24>, kTrackedChannelCount>;

class RiseTally {
public:
    void add(const LogEntry& entry) {
        if (!current_ || entry.day != currentDay_) selectDay(entry.day);
        std::unique_ptr<HourCells>& hour = (*current_)[entry.secondOfDay / 3600];
        if (!hour) {
            hour = std::make_unique<HourCells>();
            ++hours_;
        }
        HourCell& cell = (*hour)[entry.channel];
        const auto secondOfHour = static_cast<std::uint16_t>(entry.secondOfDay % 3600);
        ++cell.rises;
        if (secondOfHour < cell.first) cell.first = secondOfHour;
        if (secondOfHour > cell.last) cell.last = secondOfHour;
    }

    // Adds the rises another tally counted.
    void merge(const RiseTally& other);
    // The hours that hold a rise, which is what the memory grows with.
    std::size_t hours() const { return hours_; }

    bool empty() const { return days_.empty(); }
    int firstDay() const { return days_.begin()->first; }
    int lastDay() const { return days_.rbegin()->first; }

    ChannelSummary summary(int channel) const;
    // Where the lines are: a few rises more than a year from all the others
    // (a clock that was reset) are outliers, left out of it.
    DaySpan mainDays() const;
    // The rises of each day outside the main days, by day.
    std::vector<std::pair<int, std::uint64_t>> outlierDays() const;
    // Over the main days: hour columns for up to two weeks, else columns of
    // as many days as keep them to about a year's worth.
    Timeline timeline() const;
    HourOfDayCounts byHourOfDay() const;

private:
    struct HourCell {
        std::uint32_t rises = 0;
        std::uint16_t first = 0xFFFF;  // seconds into the hour
        std::uint16_t last = 0;
    };
    using HourCells = std::array<HourCell, kTrackedChannelCount>;
    using DayCells = std::array<std::unique_ptr<HourCells>, 24>;  // none for an hour without a rise

    void selectDay(int day);
    std::vector<std::pair<int, std::uint64_t>> risesPerDay() const;
    // The hour's cells, all empty for an hour without a rise.
    static const HourCells& cellsOf(const DayCells& day, int hour);

    std::map<int, DayCells> days_;
    std::size_t hours_ = 0;
    DayCells* current_ = nullptr;
    int currentDay_ = 0;
};

}  // namespace tessivane::report
