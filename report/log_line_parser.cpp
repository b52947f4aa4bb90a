#include "log_line_parser.h"

#include "civil_date.h"

namespace report {
namespace {

constexpr std::size_t kLineLength = 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at text, or -1.
int twoDigits(const char* text) {
    if (!isDigit(text[0]) || !isDigit(text[1])) return -1;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

bool hasSeparators(const char* text) {
    return text[2] == ' ' && text[5] == ':' && text[8] == ':' && text[11] == ' ' &&
           text[14] == '/' && text[17] == '/';
}

}  // namespace

std::optional<LogEntry> LogLineParser::parse(std::string_view line) {
    if (line.size() != kLineLength || !hasSeparators(line.data())) return std::nullopt;
    const char* text = line.data();
    const int channel = twoDigits(text);
    const int hour = twoDigits(text + 3);
    const int minute = twoDigits(text + 6);
    const int second = twoDigits(text + 9);
    if (channel < kFirstLogChannel || channel > kLastLogChannel) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const std::optional<int> date = day(text + 12);
    if (!date) return std::nullopt;
    return LogEntry{channel, *date, hour * 3600 + minute * 60 + second};
}

std::optional<int> LogLineParser::day(const char* dateText) {
    if (hasLastDate_ && std::memcmp(dateText, lastDateText_, sizeof lastDateText_) == 0) {
        return lastDay_;
    }
    const int year = twoDigits(dateText + 6);
    const CivilDate date{century_ * 100 + year, twoDigits(dateText), twoDigits(dateText + 3)};
    if (year < 0 || !isValidDate(date)) return std::nullopt;
    std::memcpy(lastDateText_, dateText, sizeof lastDateText_);
    lastDay_ = dayNumber(date);
    hasLastDate_ = true;
    return lastDay_;
}

}  // namespace report
