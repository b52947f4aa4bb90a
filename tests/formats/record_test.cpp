/*
 * Checks how a sixteen-character record is split by column into a channel number and a value, and
 * that composing and parsing agree. The parse cases build their text with columns(), copy it into
 * a Record through recordOf() and compare what parseChannel() and parseValue() make of it. The
 * last test starts from composeRecord() and goes back through the same two parsers.
 */
#include "formats/record.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "formats/channels.h"

namespace tessivane {
namespace {

// Copies as many bytes as the string has, so it must fit record.text; behind a shorter one the
// blanks from clear() would stay.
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
    // A d serves as exponent letter like e, so " 1.5d1 " is 15. Reading stops at the first
    // character that cannot go on the number: "12,5" gives 12 and "abc" gives 0.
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
    // The literal is split after \0 because \023 would be one octal escape, and the length 7 keeps
    // the bytes behind the NUL.
    const Value value = parseValue(recordOf(columns("01", std::string("1\0"
                                                                      "23456",
                                                                      7))));
    const char expected[8] = {'1', 0, 0, 0, 0, 0, 0, 0};
    // A string comparison would stop at the NUL and miss a leftover "23456".
    EXPECT_EQ(std::memcmp(value.text, expected, 8), 0);
}

TEST(ParseRecord, ClearedRecordIsSixteenBlanks) {
    Record record;
    std::memset(record.text, 'x', sizeof record.text);
    record.clear();
    EXPECT_STREQ(record.text, "                ");
}

// What the simulator sends, the core reads back: the channel, and the value
// text right-aligned in its seven places up to a NUL, whatever its bytes.
TEST(ComposeRecord, ReadsBackWhatIsComposed) {
    // The size stands beside the text because one text holds a NUL: "1\0 2" has 4 bytes, gets 3
    // blanks in front, and reads back as "   1".
    const struct {
        const char* text;
        std::size_t size;
        const char* read;
        float number;
    } cases[] = {
        {"12.50", 5, "  12.50", 12.5f},    {"\"a\",\"", 5, "  \"a\",\"", 0.0f},
        {"1,5", 3, "    1,5", 1.0f},       {"\r\n\r\n", 4, "   \r\n\r\n", 0.0f},
        {"1\0 2", 4, "   1", 1.0f},        {"\x80\xff\x7f", 3, "    \x80\xff\x7f", 0.0f},
        {"3.4e38", 6, " 3.4e38", 3.4e38f}, {"-3.5e38", 7, "-3.5e38", -INFINITY},
        {"1e-45", 5, "  1e-45", 1e-45f},   {"", 0, "       ", 0.0f},
    };
    for (int channel : {kFirstChannel, kLastChannel, 99}) {
        for (const auto& c : cases) {
            const std::string composed = composeRecord(channel, {c.text, c.size});
            ASSERT_EQ(composed.size(), static_cast<std::size_t>(kRecordLength));
            const Record record = recordOf(composed);
            EXPECT_EQ(parseChannel(record), channel);
            const Value value = parseValue(record);
            EXPECT_STREQ(value.text, c.read);
            EXPECT_EQ(value.number, c.number) << c.read;
        }
    }
}

}  // namespace
}  // namespace tessivane
