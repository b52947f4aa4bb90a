#include "formats/log_line.h"

#include <string>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tessivane
