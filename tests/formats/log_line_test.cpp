#include "formats/log_line.h"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "formats/civil_date.h"

namespace tessivane {
namespace {

// An hour after noon, a month and day that differ, a year past 2000: a
// 12-hour clock, a month counted from 0 or a four-digit year all show.
TEST(LogLine, IsChannelTimeDateAndCrLf) {
    const struct {
        int channel;
        LocalTime time;
        const char* expected;
    } cases[] = {
        {7, {2004, 11, 5, 14, 3, 9, 999, 60}, "07 14:03:09 11/05/04\r\n"},
        {0, {2004, 11, 5, 14, 3, 9, 0, 0}, "00 14:03:09 11/05/04\r\n"},
        {30, {1999, 1, 31, 23, 59, 59, 0, -300}, "30 23:59:59 01/31/99\r\n"},
        {12, {2100, 12, 1, 0, 0, 0, 0, 0}, "12 00:00:00 12/01/00\r\n"},
    };
    for (const auto& c : cases) {
        const LogLine line = composeLogLine(c.channel, c.time);
        EXPECT_EQ(std::string(line.bytes, kLogLineLength), c.expected);
        char time[9];
        formatLogTime(c.time, time);
        EXPECT_EQ(std::string(line.bytes + 3, 8), time);
    }
}

// What the core writes, the report reads back: every tracked channel, the
// day's first and last second, a leap day, the years at either end of a
// century.
TEST(LogLine, ReadsBackWhatIsWritten) {
    const struct {
        LocalTime time;
        int century;
    } cases[] = {
        {{2004, 11, 5, 14, 3, 9, 999, 60}, 20},    {{2000, 1, 1, 0, 0, 0, 0, 0}, 20},
        {{2099, 12, 31, 23, 59, 59, 0, 0}, 20},    {{2000, 2, 29, 12, 0, 0, 0, 0}, 20},
        {{1999, 12, 31, 23, 59, 59, 0, -300}, 19},
    };
    for (const auto& c : cases) {
        for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
            const LogLine line = composeLogLine(channel, c.time);
            ASSERT_EQ(std::string(line.bytes + kLogLineTextLength, 2), "\r\n");
            const std::optional<LogEntry> entry =
                LogLineParser(c.century).parse({line.bytes, kLogLineTextLength});
            ASSERT_TRUE(entry) << std::string(line.bytes, kLogLineTextLength).c_str();
            EXPECT_EQ(entry->channel, channel);
            EXPECT_EQ(entry->day, dayNumber({c.time.year, c.time.month, c.time.day}));
            EXPECT_EQ(entry->secondOfDay, c.time.hour * 3600 + c.time.minute * 60 + c.time.second);
        }
    }
}

const std::string kLine = "07 14:03:09 11/05/04";
const std::string kSeparatorAt = "  x  x  x  x  x  x  ";  // x: a separator

TEST(LogLineParser, ReadsALine) {
    LogLineParser parser;
    const std::optional<LogEntry> entry = parser.parse(kLine);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->channel, 7);
    EXPECT_EQ(isoDayTime(entry->day, entry->secondOfDay), "2004-11-05 14:03:09");
}

// Every character of the line is checked: a digit that is not one, and a
// separator that is another character, each make it no log line.
TEST(LogLineParser, EveryCharacterCounts) {
    const char notDigits[] = {'/',    ':',    ' ',    'a',     '\0',   '\n',
                              '\x80', '\xb9', '\xff', '0' - 1, '9' + 1};
    const char notSeparators[] = {'0', '5', '\0', '\n', '\t', '-', '\xa0', '.'};
    for (std::size_t at = 0; at < kLine.size(); ++at) {
        const bool separator = kSeparatorAt[at] == 'x';
        for (char wrong : separator ? std::string(notSeparators, sizeof notSeparators)
                                    : std::string(notDigits, sizeof notDigits)) {
            std::string line = kLine;
            line[at] = wrong;
            LogLineParser parser;
            EXPECT_FALSE(parser.parse(line)) << "at " << at << ": " << static_cast<int>(wrong);
        }
    }
}

TEST(LogLineParser, Ranges) {
    const std::pair<const char*, bool> cases[] = {
        {"00 00:00:00 01/01/00", true},    {"30 23:59:59 12/31/99", true},
        {"31 00:00:00 01/01/00", false},   {"99 00:00:00 01/01/00", false},
        {"00 24:00:00 01/01/00", false},   {"00 00:60:00 01/01/00", false},
        {"00 00:00:60 01/01/00", false},   {"00 00:00:00 00/01/00", false},
        {"00 00:00:00 01/00/00", false},   {"00 00:00:00 02/29/00", true},
        {"00 00:00:00 02/29/01", false},   {"00 00:00:00 04/31/04", false},
        {"07 14:03:09 11/05/04\r", false}, {"07 14:03:09 11/05/0", false},
    };
    for (const auto& [line, valid] : cases)
        EXPECT_EQ(LogLineParser().parse(line).has_value(), valid) << line;
}

// The date of the line before is kept; a new date is still checked.
TEST(LogLineParser, DateAfterDate) {
    LogLineParser parser;
    EXPECT_TRUE(parser.parse("01 10:00:00 02/28/01"));
    EXPECT_FALSE(parser.parse("01 10:00:00 02/29/01"));
    const std::optional<LogEntry> entry = parser.parse("01 10:00:00 03/01/01");
    ASSERT_TRUE(entry);
    EXPECT_EQ(isoDay(entry->day), "2001-03-01");
    EXPECT_EQ(isoDay(parser.parse("01 10:00:00 02/28/01")->day), "2001-02-28");
}

}  // namespace
}  // namespace tessivane
