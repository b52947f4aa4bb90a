#include "formats/record.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace tessivane {
namespace {

Record recordOf(const std::string& sixteen) {
    Record record;
    record.clear();
    std::memcpy(record.text, sixteen.data(), sixteen.size());
    return record;
}

// The record from its columns: 5 uninterpreted, 2 channel, 2 uninterpreted, 7 value.
std::string columns(const char* channel, const std::string& value) {
    return std::string("UTIL ") + channel + "  " + value;
}

struct RecordCase {
    std::string text;
    int channel;
    const char* valueText;
    float value;
};

TEST(ParseRecord, TakesChannelAndValueFromTheirColumns) {
    const RecordCase cases[] = {
        {columns("07", "  12.50"), 7, "  12.50", 12.5f},
        {columns("7 ", " 1.5e1 "), 7, " 1.5e1 ", 15.0f},
        {columns(" 7", " 1.5d1 "), 7, " 1.5d1 ", 15.0f},
        {columns("  ", "   12,5"), 0, "   12,5", 12.0f},
        {columns("ab", "   abc "), 0, "   abc ", 0.0f},
        {columns("-3", "    9.5"), -3, "    9.5", 9.5f},
        {columns("99", " -0.125"), 99, " -0.125", -0.125f},
        {columns("30", std::string("   12\0"
                                   "3",
                                   7)),
         30, "   12", 12.0f},
    };
    for (const RecordCase& c : cases) {
        ASSERT_EQ(c.text.size(), 16u);
        const Record record = recordOf(c.text);
        EXPECT_EQ(parseChannel(record), c.channel) << c.text;
        const Value value = parseValue(record);
        EXPECT_STREQ(value.text, c.valueText) << c.text;
        EXPECT_EQ(value.number, c.value) << c.text;
    }
}

TEST(ParseRecord, ValueTextIsPaddedWithNulsAfterANul) {
    const Value value = parseValue(recordOf(columns("01", std::string("1\0"
                                                                      "23456",
                                                                      7))));
    const char expected[8] = {'1', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(value.text, expected, 8), 0);
}

TEST(ParseRecord, ClearedRecordIsSixteenBlanks) {
    Record record;
    std::memset(record.text, 'x', sizeof record.text);
    record.clear();
    EXPECT_STREQ(record.text, "                ");
}

}  // namespace
}  // namespace tessivane
