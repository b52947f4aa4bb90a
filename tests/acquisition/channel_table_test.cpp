/*
 * Feeds readings to a ChannelTable and checks which ones takeReading reports as loggable, first by
 * cases on one channel, then with two channels in one table.
 */
#include "acquisition/channel_table.h"

#include <vector>

#include <gtest/gtest.h>

namespace tessivane {
namespace {

struct RiseCase {
    const char* name;
    std::vector<float> readings;
    std::vector<bool> loggable;
};

TEST(ChannelTable, LogsStrictRisesFromTheThirdReading) {
    const RiseCase cases[] = {
        {"rises and a fall", {5, 6, 7, 6.5f, 8}, {false, false, true, false, true}},
        {"equal is no rise", {5, 5, 5}, {false, false, false}},
        {"first reading below zero", {-1, -2, -1}, {false, false, true}},
        {"second reading never logged", {1, 9, 9, 10}, {false, false, false, true}},
    };
    for (const RiseCase& c : cases) {
        ChannelTable table;
        for (size_t i = 0; i < c.readings.size(); ++i)
            EXPECT_EQ(table.takeReading(3, c.readings[i]), c.loggable[i]) << c.name << " #" << i;
    }
}

TEST(ChannelTable, ChannelsKeepSeparateState) {
    ChannelTable table;
    for (float v : {1.0f, 2.0f}) table.takeReading(0, v);
    EXPECT_TRUE(table.takeReading(0, 3));
    // With shared state 4 would be a rise over channel 0's 3.
    EXPECT_FALSE(table.takeReading(30, 4));
    EXPECT_FALSE(table.takeReading(30, 5));
    EXPECT_TRUE(table.takeReading(30, 6));
}

}  // namespace
}  // namespace tessivane
