// Reads the monitor's event log lines: "cc hh:mm:ss mm/dd/yy", channel 00 to
// 30, local wall-clock time and date without a zone, the year in two digits.
#pragma once

#include <cstring>
#include <optional>
#include <string_view>

namespace report {

struct LogEntry {
    int channel;
    int day;  // day number of the date (see civil_date.h)
    int secondOfDay;
};

constexpr int kFirstLogChannel = 0;
constexpr int kLastLogChannel = 30;
constexpr int kLogChannels = kLastLogChannel + 1;
constexpr int kDefaultCentury = 20;

class LogLineParser {
public:
    // century: two-digit years yy are read as century * 100 + yy.
    explicit LogLineParser(int century = kDefaultCentury) : century_(century) {}

    // The line without its line end; nothing if it is not a log line.
    std::optional<LogEntry> parse(std::string_view line);

private:
    std::optional<int> day(const char* dateText);

    int century_;
    // A log holds thousands of lines a day: the last date read is kept.
    bool hasLastDate_ = false;
    char lastDateText_[8] = {};
    int lastDay_ = 0;
};

}  // namespace report
