#include "formats/readings_row.h"

#include <gtest/gtest.h>

#include <cstring>

#include "formats/c_text.h"
#include "formats/nearest_float.h"

namespace tessivane {
namespace {

// The value as the core reads it from the seven characters.
Value valueOf(const char* text) {
    Value value;
    std::strncpy(value.text, text, kValueLength);
    value.text[kValueLength] = '\0';
    value.number = nearestFloat(readDecimal(value.text));
    return value;
}

TEST(CsvRowTest, HeaderNamesTheFourColumns) {
    EXPECT_STREQ(kReadingsHeader, "time,channel,value_text,value\r\n");
}

TEST(CsvRowTest, RowsQuoteTheTextAndGiveTheShortestNumberThatReadsBack) {
    const LocalTime time = {2026, 12, 22, 14, 3, 9, 123, 60};
    const std::string timeText = "2026-12-22T14:03:09.123+01:00";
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
        {8, "\"a\"b\" ", "8,\"\"\"a\"\"b\"\" \",\r\n"},
        {9, "   abc ", "9,\"   abc \",\r\n"},
        {10, "       ", "10,\"       \",\r\n"},
        {11, "  .  1 ", "11,\"  .  1 \",\r\n"},
        {13, "", "13,\"\",\r\n"},
        {14, "a,b\r\n  ", "14,\"a,b\r\n  \",\r\n"},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(readingRow(time, c.channel, valueOf(c.text)), timeText + "," + c.rest) << c.text;
}

// POSIX zone strings aside, the offset is east of Greenwich positive.
TEST(CsvRowTest, TimeIsIsoWithMillisecondsAndTheOffset) {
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
        EXPECT_EQ(readingRow(c.time, 1, valueOf("   1.00")), std::string(c.text) + ",1,\"   1.00\",1\r\n");
}

TEST(CsvRowTest, NumberStartsWithADigitOrAPointAndADigit) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {{"1", true},         {" \t+2", true},   {"-.5", true}, {".5", true},
                 {"0", true},         {"  00000", true}, {"5.", true},  {".", false},
                 {"-", false},        {"+-1", false},    {"e5", false}, {"", false},
                 {"\v\f\r\n", false}, {"%1", false}};
    for (const auto& c : cases) EXPECT_EQ(holdsNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace tessivane
