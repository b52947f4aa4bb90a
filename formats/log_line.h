// One line of the event log: "cc hh:mm:ss mm/dd/yy" and CR LF, 22 bytes: the
// channel 00 to 30, the local wall-clock time and date without a zone, the
// year in two digits. Written by the core, read by the report.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "formats/channels.h"
#include "formats/local_time.h"

namespace tessivane {

constexpr int kLogLineLength = 22;
constexpr int kLogLineTextLength = kLogLineLength - 2;  // without CR LF

struct LogLine {
    char bytes[kLogLineLength];
};

// channel: 0 to 99, written with two digits.
LogLine composeLogLine(int channel, const LocalTime& time);

// The time as the log writes it: hh:mm:ss, 24-hour, 8 characters and a NUL.
void formatLogTime(const LocalTime& time, char (&text)[9]);

// The line's time and date, "hh:mm:ss mm/dd/yy".
inline std::string_view timeAndDateOf(const LogLine& line) {
    constexpr int kTimeOffset = 3;  // after the channel and a blank
    return {line.bytes + kTimeOffset, kLogLineTextLength - kTimeOffset};
}

struct LogEntry {
    int channel;
    int day;  // day number of the date (see civil_date.h)
    int secondOfDay;
};

constexpr int kDefaultCentury = 20;

// Where the reading of a log's two-digit years stands after a line: yy is
// read as century * 100 + yy. Lines in file order that step from December 99
// to January 00 are consecutive years, not a century apart: the century
// moves on there. Other steps back (a clock that was reset) are no such step.
struct YearTrack {
    int century = kDefaultCentury;
    int lastMonth = 0;  // of the last date read, 0 before any
    int lastYear = 0;   // its two digits
};

class LogLineParser {
public:
    explicit LogLineParser(int century = kDefaultCentury) : track_{century} {}
    // Reads on from where track stands; followsSteps: the century moves on
    // at a step from December 99 to January 00.
    LogLineParser(const YearTrack& track, bool followsSteps)
        : track_(track), followsSteps_(followsSteps) {}

    const YearTrack& track() const { return track_; }

    // The line without its line end; nothing if it is not a log line. Inline
    // and eight bytes at a time, as it runs once per line of a long log.
    std::optional<LogEntry> parse(std::string_view line) {
        if (line.size() != kLogLineTextLength) return std::nullopt;
        const std::uint64_t clock = digitsAt(line.data(), kClockDigits, kClockSeparators);
        const std::uint64_t secondsAndDate =
            digitsAt(line.data() + 8, kMiddleDigits, kMiddleSeparators);
        const std::uint64_t date = wordAt(line.data() + 12);
        if (clock == kNotDigits || secondsAndDate == kNotDigits || !yearDigits(line.data() + 16)) {
            return std::nullopt;
        }
        const int channel = twoDigits(clock, 0), hour = twoDigits(clock, 3);
        const int minute = twoDigits(clock, 6), second = twoDigits(secondsAndDate, 1);
        if (channel > kLastChannel || hour > 23 || minute > 59 || second > 59) return std::nullopt;
        if (!hasLastDate_ || date != lastDate_) {
            if (!readDate(line.data() + 12, date)) return std::nullopt;
        }
        return LogEntry{channel, lastDay_, hour * 3600 + minute * 60 + second};
    }

private:
    // Byte i of a word is the line's character i: "cc hh:mm" and ":ss mm/d".
    static constexpr std::uint64_t kClockDigits = 0xFFFF00FFFF00FFFFull;
    static constexpr std::uint64_t kClockSeparators = 0x00003A0000200000ull;  // ' ' at 2, ':' at 5
    static constexpr std::uint64_t kMiddleDigits = 0xFF00FFFF00FFFF00ull;
    static constexpr std::uint64_t kMiddleSeparators = 0x002F00002000003Aull;  // ':' ' ' '/'
    static constexpr std::uint64_t kNotDigits = ~0ull;

    // Both builds run on little-endian x86, where one load gives this order.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte i of a word is character i");
    static std::uint64_t wordAt(const char* text) {
        std::uint64_t word;
        std::memcpy(&word, text, sizeof word);
        return word;
    }

    // The word less '0' in each digit byte, or kNotDigits if a digit byte is
    // no digit or a separator byte is not the one expected. A byte below '0'
    // borrows from the next, but is then rejected itself.
    static std::uint64_t digitsAt(const char* text, std::uint64_t digitMask,
                                  std::uint64_t separators) {
        const std::uint64_t word = wordAt(text);
        const std::uint64_t separatorMask = ~digitMask;
        if ((word & separatorMask) != separators) return kNotDigits;
        const std::uint64_t values = (word & digitMask) - (0x3030303030303030ull & digitMask);
        const std::uint64_t highBits = 0x8080808080808080ull & digitMask;
        const std::uint64_t overNine = values + (0x7676767676767676ull & digitMask);
        return ((values | overNine) & highBits) ? kNotDigits : values;
    }

    static int twoDigits(std::uint64_t values, int at) {
        return static_cast<int>((values >> (8 * at)) & 0xFF) * 10 +
               static_cast<int>((values >> (8 * at + 8)) & 0xFF);
    }

    static bool yearDigits(const char* text) {  // "d/yy" at 16
        return text[1] == '/' && text[2] >= '0' && text[2] <= '9' && text[3] >= '0' &&
               text[3] <= '9' && text[0] >= '0' && text[0] <= '9';
    }

    bool readDate(const char* dateText, std::uint64_t date);

    YearTrack track_;
    bool followsSteps_ = false;
    // A log holds thousands of lines a day: the last date read is kept.
    bool hasLastDate_ = false;
    std::uint64_t lastDate_ = 0;
    int lastDay_ = 0;
};

}  // namespace tessivane
