/*
 * Checks the exact bytes composeLogLine builds from a channel number and ready-made clock texts.
 */
#include "acquisition/log_line.h"

#include <string>

#include <gtest/gtest.h>

namespace tessivane {
namespace {

TEST(LogLine, IsChannelTimeDateAndCrLf) {
    const ClockTexts clock = {"14:03:09", "11/05/04"};
    const struct {
        int channel;
        const char* expected;
    } cases[] = {
        {7, "07 14:03:09 11/05/04\r\n"},
        {0, "00 14:03:09 11/05/04\r\n"},
        {30, "30 14:03:09 11/05/04\r\n"},
    };
    for (const auto& c : cases) {
        const LogLine line = composeLogLine(c.channel, clock);
        // The explicit length compares the whole fixed-size line, CR and LF included, without
        // relying on a terminating NUL.
        EXPECT_EQ(std::string(line.bytes, kLogLineLength), c.expected);
    }
}

}  // namespace
}  // namespace tessivane
