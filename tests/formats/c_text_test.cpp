/*
 * Checks how text becomes numbers under the C library's atoi and atof rules. Leading white space
 * and one sign are accepted, and reading stops at the first character that does not fit. cAtoi
 * gives an int at once, while readDecimal gives a sign, an integer mantissa and a power of ten,
 * still to be rounded.
 */
#include "formats/c_text.h"

#include <gtest/gtest.h>

namespace tessivane {
namespace {

struct AtoiCase {
    const char* text;
    int expected;
};

TEST(CAtoi, FollowsTheCRunTimeRules) {
    const AtoiCase cases[] = {
        {"07", 7},  {" 7", 7},  {"7 ", 7}, {"  ", 0}, {"ab", 0},  {"-3", -3}, {"+5", 5},
        {"\t9", 9}, {"\f4", 4}, {"", 0},   {"-", 0},  {"+-5", 0}, {"- 5", 0}, {"4x", 4},
    };
    for (const AtoiCase& c : cases) EXPECT_EQ(cAtoi(c.text), c.expected) << '"' << c.text << '"';
}

struct DecimalCase {
    const char* text;
    bool negative;
    unsigned long long mantissa;
    int exponent10;
};

TEST(ReadDecimal, SplitsWhatAtofWouldRead) {
    const DecimalCase cases[] = {
        {"  12.50", false, 1250, -2}, {"1.5e1", false, 15, 0}, {"1.5d1", false, 15, 0},
        {"1.5D-1", false, 15, -2},    {"12,5", false, 12, 0},  {"-.5", true, 5, -1},
        {"5.", false, 5, 0},          {".", false, 0, 0},      {"-.", false, 0, 0},
        {"1e", false, 1, 0},          {"1e+", false, 1, 0},    {"1d-x", false, 1, 0},
        {"0x1A", false, 0, 0},        {"inf", false, 0, 0},    {"nan", false, 0, 0},
        {"1.2.3", false, 12, -1},     {"+ 5", false, 0, 0},    {"\v\r\n7", false, 7, 0},
        {"9e99999", false, 9, 99999},
    };
    for (const DecimalCase& c : cases) {
        const DecimalNumber number = readDecimal(c.text);
        EXPECT_EQ(number.mantissa, c.mantissa) << c.text;
        // A zero mantissa leaves sign and exponent unchecked, so the false and 0 listed for "-."
        // claim nothing about them.
        if (c.mantissa == 0) continue;
        EXPECT_EQ(number.negative, c.negative) << c.text;
        EXPECT_EQ(number.exponent10, c.exponent10) << c.text;
    }
}

TEST(ReadDecimal, DropsDigitsBeyondTheNineteenthSignificantOne) {
    // Leading zeros do not count: 21 digits remain, 19 are kept and the two dropped raise the
    // exponent to 2.
    const DecimalNumber integer = readDecimal("000123456789012345678901");
    EXPECT_EQ(integer.mantissa, 1234567890123456789u);
    EXPECT_EQ(integer.exponent10, 2);
    // The last kept digit is the 21st decimal, hence -21; dropped decimals leave the exponent
    // alone.
    const DecimalNumber fraction = readDecimal("0.001234567890123456789012");
    EXPECT_EQ(fraction.mantissa, 1234567890123456789u);
    EXPECT_EQ(fraction.exponent10, -21);
}

}  // namespace
}  // namespace tessivane
