/*
 * Checks the CSV rows of readings in both directions. Values are built either straight from text
 * or through a composed record, readingRow turns them into rows, and parseReadingRow and
 * valueTextOf take the rows apart again. The first tests pin the exact bytes written, the later
 * ones what is accepted on reading. The round trip joins both sides, so a change of format has to
 * be made in the writer and the reader together.
 */
#include "formats/readings_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "formats/c_text.h"
#include "formats/civil_date.h"
#include "formats/nearest_float.h"

namespace tessivane {
namespace {

// The value as the core reads it from the seven characters.
Value valueOf(const char* text) {
    // strncpy fills a short text up with NULs and cuts a long one at seven characters without
    // ending it, hence the explicit NUL after it. "16777217" therefore becomes "1677721". It also
    // stops at the first NUL, so a text with a NUL in the middle needs sentValue instead.
    Value value;
    std::strncpy(value.text, text, kValueLength);
    value.text[kValueLength] = '\0';
    std::memcpy(value.received, value.text, sizeof value.received);
    value.number = nearestFloat(readDecimal(value.text));
    return value;
}

// The value as the core reads it from a record the device sent.
Value sentValue(const std::string& text) {
    // Copying by length keeps NULs inside the value, which a string copy would lose. The channel 0
    // given here does not reach the row, because readingRow gets its channel as a separate
    // argument.
    Record record;
    std::memcpy(record.text, composeRecord(0, text).data(), kRecordLength);
    record.text[kRecordLength] = '\0';
    return parseValue(record);
}

// The header carries its own CR LF, while isReadingsHeader is given the line without it.
TEST(ReadingsRow, HeaderNamesTheFourColumns) {
    EXPECT_STREQ(kReadingsHeader, "time,channel,value_text,value\r\n");
}

TEST(ReadingsRow, RowsQuoteTheTextAndGiveTheShortestNumberThatReadsBack) {
    const LocalTime time = {2026, 12, 22, 14, 3, 9, 123, 60};
    const std::string timeText = "2026-12-22T14:03:09.123+01:00";
    // The number column stays empty when the text holds no number or one too large for a float:
    // "3403e35" is 3.403e38, just above the largest float. Too small is different, as "1e-9999"
    // becomes 0 and is written. Bytes from 0x80 up are written as the UTF-8 form of the code point
    // with the same number, so 0xE9 becomes C3 A9.
    const struct {
        int channel;
        const char* text;
        const char* rest;  // after the time and its comma
    } cases[] = {
        // clang-format off
        {7, "  12.50", "7,\"  12.50\",12.5\r\n"},
        {0, "   0.10", "0,\"   0.10\",0.1\r\n"},
        {31, " 1.5e1 ", "31,\" 1.5e1 \",15\r\n"},
        {-3, "  7.5D1", "-3,\"  7.5D1\",75\r\n"},
        {12, "   12,5", "12,\"   12,5\",12\r\n"},
        {1, "  -0.0 ", "1,\"  -0.0 \",-0\r\n"},
        {2, "3403e35", "2,\"3403e35\",\r\n"},
        {2, "-9e99  ", "2,\"-9e99  \",\r\n"},
        {3, "\x80\xe9\xff\x7f 1 ", "3,\"\xc2\x80\xc3\xa9\xc3\xbf\x7f 1 \",\r\n"},
        {3, "1e-9999", "3,\"1e-9999\",0\r\n"},
        {4, "1234567", "4,\"1234567\",1234567\r\n"},
        {5, "16777217", "5,\"1677721\",1677721\r\n"},
        {6, "  .5e1 ", "6,\"  .5e1 \",5\r\n"},
        {8, "\"a\"b\"  ", "8,\"\"\"a\"\"b\"\"  \",\r\n"},
        {9, "   abc ", "9,\"   abc \",\r\n"},
        {10, "       ", "10,\"       \",\r\n"},
        {11, "  .  1 ", "11,\"  .  1 \",\r\n"},
        {13, "", "13,\"\xe2\x90\x80\xe2\x90\x80\xe2\x90\x80\xe2\x90\x80\xe2\x90\x80\xe2\x90\x80\xe2\x90\x80\",\r\n"},
        {14, "a,b\r\n  ", "14,\"a,b\r\n  \",\r\n"},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(readingRow(time, c.channel, valueOf(c.text)), timeText + "," + c.rest) << c.text;
}

// A NUL ends the shown text and its number, but the row keeps all seven
// characters, the NUL as U+2400.
TEST(ReadingsRow, ANulInsideTheValueIsKeptAsItsSymbol) {
    const LocalTime time = {2026, 12, 22, 14, 3, 9, 123, 60};
    // The explicit length 7 is needed, since a std::string made from the bare literal would end at
    // the NUL. The number column shows 12 because reading stops there, though ".345" is still kept
    // in the text column.
    EXPECT_EQ(readingRow(time, 7, sentValue(std::string("12\0.345", 7))),
              "2026-12-22T14:03:09.123+01:00,7,\"12\xe2\x90\x80.345\",12\r\n");
    EXPECT_EQ(readingRow(time, 7, sentValue(std::string("123456\0", 7))),
              "2026-12-22T14:03:09.123+01:00,7,\"123456\xe2\x90\x80\",123456\r\n");
}

// POSIX zone strings aside, the offset is east of Greenwich positive.
TEST(ReadingsRow, TimeIsIsoWithMillisecondsAndTheOffset) {
    // Offsets are in minutes and the sign applies to hours and minutes together: 345 is +05:45 and
    // -210 is -03:30. A leap second, 60, is written as it stands.
    const struct {
        LocalTime time;
        const char* text;
    } cases[] = {
        {{2004, 1, 5, 23, 3, 9, 7, 0}, "2004-01-05T23:03:09.007+00:00"},
        {{2026, 11, 30, 13, 59, 60, 999, 345}, "2026-11-30T13:59:60.999+05:45"},
        {{1999, 12, 31, 0, 0, 0, 0, -210}, "1999-12-31T00:00:00.000-03:30"},
        {{2010, 6, 1, 12, 0, 0, 10, -600}, "2010-06-01T12:00:00.010-10:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readingRow(c.time, 1, valueOf("   1.00")),
                  std::string(c.text) + ",1,\"   1.00\",1\r\n");
}

// White space and a single sign may come first. This tells a real zero such as "  00000" from text
// like "." that also converts to 0 but must leave the number column empty.
TEST(ReadingsRow, NumberStartsWithADigitOrAPointAndADigit) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {{"1", true},         {" \t+2", true},   {"-.5", true}, {".5", true},
                 {"0", true},         {"  00000", true}, {"5.", true},  {".", false},
                 {"-", false},        {"+-1", false},    {"e5", false}, {"", false},
                 {"\v\f\r\n", false}, {"%1", false}};
    for (const auto& c : cases) EXPECT_EQ(holdsNumber(c.text), c.number) << c.text;
}

// When valid is false, the fields after it are fillers that are not compared.
struct RowCase {
    const char* line;
    bool valid;
    int channel;
    std::optional<float> value;
    long long utcMilliseconds;
};

// 2026-12-22T14:03:09.123 local at +01:00 is 13:03:09.123 UTC.
constexpr long long kUtc = (20809LL * 86400 + 13 * 3600 + 3 * 60 + 9) * 1000 + 123;

// Channels 31 and -4 are accepted, so reading a row does not limit the channel to the tracked
// ones. The refused rows each break one rule, such as a missing quote, trailing text after the
// number, no offset, a space for the T, 30 February or hour 24.
const RowCase kRows[] = {
    {"2026-12-22T14:03:09.123+01:00,7,\"  12.50\",12.5", true, 7, 12.5f, kUtc},
    {"2026-12-22T12:33:09.123-00:30,7,\"  12.50\",12.5", true, 7, 12.5f, kUtc},
    {"2026-12-22T14:03:09.123+01:00,0,\"a\"\"b,c\",", true, 0, std::nullopt, kUtc},
    {"2026-12-22T14:03:09.123+01:00,31,\"-1e3   \",-1000", true, 31, -1000.0f, kUtc},
    {"2026-12-22T14:03:09.123+01:00,-4,\"   abc \",", true, -4, std::nullopt, kUtc},
    {"2026-12-22T14:03:09.123+01:00,7,\"    inf\",inf", true, 7, std::nullopt, kUtc},
    {"2026-12-22T14:03:09.123+01:00,7,  12.50 ,12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123+01:00,7,\"  12.50,12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123+01:00,7,\"  12.50\",12.5x", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123+01:00,x,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-12-22 14:03:09.123+01:00,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-02-30T14:03:09.123+01:00,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T24:03:09.123+01:00,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"time,channel,value_text,value", false, 0, std::nullopt, 0},
    {"", false, 0, std::nullopt, 0},
};

TEST(ReadingsRow, ReadsRows) {
    for (const RowCase& row : kRows) {
        const std::optional<Reading> reading = parseReadingRow(row.line);
        // ASSERT rather than EXPECT, so that a wrong verdict ends the test before the reading is
        // used.
        ASSERT_EQ(reading.has_value(), row.valid) << row.line;
        if (!reading) continue;
        EXPECT_EQ(reading->channel, row.channel) << row.line;
        EXPECT_EQ(reading->value, row.value) << row.line;
        EXPECT_EQ(reading->utcMilliseconds, row.utcMilliseconds) << row.line;
        EXPECT_EQ(reading->localDay, 20809) << row.line;
    }
}

TEST(ReadingsRow, ReadsTheHeader) {
    EXPECT_TRUE(isReadingsHeader("time,channel,value_text,value"));
    EXPECT_FALSE(isReadingsHeader("time,channel,value"));
}

// What tessivane-log writes, the report reads back: the value text byte for
// byte (quotes, commas, line ends, bytes above 0x7F, NULs: all seven), the
// number to the bit, or none for a text without
// a number or one too large for a float; the time to the millisecond.
TEST(ReadingsRow, ReadsBackWhatIsWritten) {
    // Texts with a NUL inside are given their length. "3.5e38" lies just beyond the float range
    // and "1e-46" rounds to zero, so the first reads back without a value and the second with one.
    const std::string texts[] = {
        // clang-format off
        "  12.50", "\"", "\"\"\"\"\"\"\"", "1,5", ",,,,,,,", "a,b\r\n  ", "\r\n\r\n\r\n\r",
        std::string("  1\0 2 ", 7), std::string("\0", 1), "\x80\xc3\xa9\xff\x7f\x01\x1f",
        "3.4e38", "-3.4e38", "3.5e38", "-9e99", "1e-45", "1e-46", "1.2e-38", "  -0.0 ", "", "       ",
        // clang-format on
    };
    // The offsets reach twelve hours west and fourteen east, and the dates include the epoch
    // itself, a leap day and the last four-digit year.
    const LocalTime times[] = {
        {2026, 12, 22, 14, 3, 9, 123, 60},
        {1970, 1, 1, 0, 0, 0, 0, 0},
        {2000, 2, 29, 23, 59, 59, 999, -720},
        {9999, 12, 31, 23, 59, 59, 999, 840},
    };
    for (const LocalTime& time : times) {
        for (const std::string& text : texts) {
            const Value written = sentValue(text);
            const std::string row = readingRow(time, 7, written);
            ASSERT_EQ(row.substr(row.size() - 2), "\r\n");
            // The reader takes a row without its CR LF, so just these two bytes are cut off.
            // Searching for the first line end would split values that contain one.
            const std::optional<Reading> read = parseReadingRow(row.substr(0, row.size() - 2));
            ASSERT_TRUE(read) << row;
            EXPECT_EQ(read->channel, 7);
            EXPECT_EQ(valueTextOf(read->valueField), std::string(written.received, kValueLength))
                << row;
            // Both conditions matter: "-9e99" starts like a number but overflows to infinity, and
            // a text of blanks gives a finite 0 without holding a number.
            if (holdsNumber(written.text) && std::isfinite(written.number)) {
                ASSERT_TRUE(read->value) << row;
                // Comparing bytes catches a lost sign, since -0.0 == 0.0 would pass.
                EXPECT_EQ(std::memcmp(&*read->value, &written.number, sizeof(float)), 0) << row;
            } else {
                EXPECT_FALSE(read->value) << row;
            }
            const int day = dayNumber({time.year, time.month, time.day});
            const long long local =
                (day * 86400LL + time.hour * 3600 + time.minute * 60 + time.second);
            // Local time minus the offset gives UTC. At -720 minutes, 23:59:59 on 29 February 2000
            // becomes 11:59:59 on 1 March, while localDay stays at 29 February.
            EXPECT_EQ(read->utcMilliseconds,
                      (local - time.utcOffsetMinutes * 60) * 1000 + time.millisecond);
            EXPECT_EQ(read->localDay, day);
            EXPECT_EQ(read->utcOffset, time.utcOffsetMinutes * 60);
        }
    }
}

// A value field that no row of the writer holds is no value text.
TEST(ReadingsRow, ValueTextOfRefusesWhatNoWriterWrites) {
    // In turn: two quotes that are not doubled, a code point above 0xFF, a sequence cut short, one
    // with a wrong second byte, a three-byte character other than U+2400, and a stray continuation
    // byte.
    for (const char* field : {"\"", "a\"b", "\xc4\x80", "\xc3", "\xc3(", "\xe2\x82\xac", "\x80"})
        EXPECT_FALSE(valueTextOf(field)) << field;
    // A doubled quote stands for one quote and C3 BF for the byte 0xFF.
    EXPECT_EQ(valueTextOf("\"\"\xc3\xbf"), "\"\xff");
    EXPECT_EQ(valueTextOf("1\xe2\x90\x80"), std::string("1\0", 2));
}

}  // namespace
}  // namespace tessivane
