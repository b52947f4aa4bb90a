/*
 * Checks the header and rows of the readings CSV, and the test for whether a text holds a number.
 * A helper builds each Value from text, so the rows cover reading and writing together.
 */
#include "logger/csv_row.h"

#include <gtest/gtest.h>

#include <cstring>

#include "acquisition/c_text.h"
#include "acquisition/nearest_float.h"

namespace tessivane {
namespace {

// The value as the core reads it from the seven characters.
Value valueOf(const char* text) {
    Value value;
    // Copies at most kValueLength characters and adds no zero when the text is longer, hence the
    // next line. "16777217" is cut to "1677721".
    std::strncpy(value.text, text, kValueLength);
    value.text[kValueLength] = '\0';
    value.number = nearestFloat(readDecimal(value.text));
    return value;
}

TEST(CsvRowTest, HeaderNamesTheFourColumns) {
    EXPECT_STREQ(kReadingsHeader, "time,channel,value_text,value\r\n");
}

TEST(CsvRowTest, RowsQuoteTheTextAndGiveTheShortestNumberThatReadsBack) {
    const std::string time = "2026-12-22T14:03:09.123+01:00";
    // Quotes inside the text are doubled, and the last column stays empty when there is no number.
    // Reading stops at the first character that does not fit, so "12,5" gives 12; D works as an
    // exponent, so 7.5D1 is 75. 3403e35 is above the largest float and gives inf.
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
        {2, "3403e35", "2,\"3403e35\",inf\r\n"},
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
        EXPECT_EQ(readingRow(time, c.channel, valueOf(c.text)), time + "," + c.rest) << c.text;
}

// Blanks and one sign may come first. What follows the deciding characters does not matter, so
// "5." passes while "+-1" fails.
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
