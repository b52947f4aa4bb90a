// The rises of the log, counted per channel and wall-clock hour as written:
// a repeated hour (the clock set back) counts its rises together, a skipped
// hour stays empty. Memory grows with the days logged, not with the lines.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "log_line_parser.h"

namespace report {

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
    std::array<std::vector<std::uint64_t>, kLogChannels> rises;
};

using HourOfDayCounts = std::array<std::array<std::uint64_t, 24>, kLogChannels>;

class RiseTally {
public:
    void add(const LogEntry& entry) {
        if (!current_ || entry.day != currentDay_) selectDay(entry.day);
        HourCell& cell = (*current_)[entry.secondOfDay / 3600][entry.channel];
        const auto secondOfHour = static_cast<std::uint16_t>(entry.secondOfDay % 3600);
        ++cell.rises;
        if (secondOfHour < cell.first) cell.first = secondOfHour;
        if (secondOfHour > cell.last) cell.last = secondOfHour;
    }

    // Adds the rises another tally counted.
    void merge(const RiseTally& other);

    bool empty() const { return days_.empty(); }
    int firstDay() const { return days_.begin()->first; }
    int lastDay() const { return days_.rbegin()->first; }

    ChannelSummary summary(int channel) const;
    // Hour columns for up to two weeks, else columns of as many days as keep
    // them to about a year's worth.
    Timeline timeline() const;
    HourOfDayCounts byHourOfDay() const;

private:
    struct HourCell {
        std::uint32_t rises = 0;
        std::uint16_t first = 0xFFFF;  // seconds into the hour
        std::uint16_t last = 0;
    };
    using DayCells = std::array<std::array<HourCell, kLogChannels>, 24>;

    void selectDay(int day);

    std::map<int, DayCells> days_;
    DayCells* current_ = nullptr;
    int currentDay_ = 0;
};

}  // namespace report
