#include "formats/nearest_float.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tessivane {
namespace {

float valueOf(const char* text) { return nearestFloat(readDecimal(text)); }

struct FloatCase {
    const char* text;
    float expected;
};

TEST(NearestFloat, RoundsLikeAtofThenAFloatConversion) {
    const FloatCase cases[] = {
        {"  12.50", 12.5f}, {"   abc ", 0.0f},   {" 1.5e1 ", 15.0f},      {" 1.5d1 ", 15.0f},
        {"   12,5", 12.0f}, {"  -3.25", -3.25f}, {"0.1", 0.1f},           {"3.4e38", 3.4e38f},
        {"1e-45", 1e-45f},  {"8e-46", 1e-45f},   {"7e-46", 0.0f},         {" 1e-999", 0.0f},
        {"1e-60", 0.0f},    {"1e-40", 1e-40f},   {"9999999", 9999999.0f},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(valueOf(c.text), c.expected) << c.text;
}

TEST(NearestFloat, OverflowsToInfinityOnlyPastHalfAnUlp) {
    EXPECT_EQ(valueOf("   9e99"), HUGE_VALF);
    EXPECT_EQ(valueOf("-9e9999"), -HUGE_VALF);
    EXPECT_EQ(valueOf("3.5e38"), HUGE_VALF);
    // FLT_MAX plus half an ulp is 3.4028235677973366e38.
    DecimalNumber justBelow;
    justBelow.mantissa = 340282356;
    justBelow.exponent10 = 30;
    EXPECT_EQ(nearestFloat(justBelow), FLT_MAX);
    DecimalNumber justAbove = justBelow;
    justAbove.mantissa = 340282357;
    EXPECT_EQ(nearestFloat(justAbove), HUGE_VALF);
}

TEST(NearestFloat, KeepsTheSignOfZero) {
    EXPECT_TRUE(std::signbit(valueOf("-0")));
    EXPECT_FALSE(std::signbit(valueOf("0")));
}

// 1.000000059604644776 lies just above the float midpoint 1 + 2^-24, closer
// to it than half a double ulp: its nearest double is the midpoint itself,
// which then ties to even, down to 1. Rounding straight to float would go up.
TEST(NearestFloat, RoundsThroughTheDoubleFirst) {
    DecimalNumber number;
    number.mantissa = 1000000059604644776ull;
    number.exponent10 = -18;
    EXPECT_EQ(nearestDouble(number), 1.0 + std::ldexp(1.0, -24));
    EXPECT_EQ(nearestDoubleByIntegers(number), 1.0 + std::ldexp(1.0, -24));
    EXPECT_EQ(nearestFloat(number), 1.0f);
}

// Seven characters drawn from what a number can be made of.
std::string randomNumberText(std::mt19937& random) {
    static const char kAlphabet[] = "0123456789012345678901234567890123456789.+-eE";
    std::string text;
    for (int i = 0; i < 7; ++i) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
    return text;
}

// glibc's strtod is correctly rounded and reads these characters as atof
// does, so it is an independent oracle for the host build.
#ifdef __GLIBC__
TEST(NearestFloat, AgreesWithACorrectlyRoundedStrtod) {
    std::mt19937 random(20261222);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = randomNumberText(random);
        const double expected = std::strtod(text.c_str(), nullptr);
        const DecimalNumber number = readDecimal(text.c_str());
        const float asFloat = nearestFloat(number);
        if (std::fabs(expected) > FLT_MAX) {
            ASSERT_TRUE(std::isinf(asFloat) || std::fabs(asFloat) == FLT_MAX) << text;
            continue;
        }
        ASSERT_EQ(asFloat, static_cast<float>(expected)) << text;
        if (asFloat != 0.0f && !std::isinf(asFloat)) {
            ASSERT_EQ(nearestDouble(number), expected) << text;
            ASSERT_EQ(nearestDoubleByIntegers(number), expected) << text;
        }
    }
}
#endif

TEST(NearestFloat, IntegerRouteMatchesOnEveryBuild) {
    std::mt19937 random(7);
    for (int i = 0; i < 50000; ++i) {
        const std::string text = randomNumberText(random);
        const DecimalNumber number = readDecimal(text.c_str());
        const float asFloat = nearestFloat(number);
        if (asFloat == 0.0f || std::isinf(asFloat)) continue;
        ASSERT_EQ(nearestDouble(number), nearestDoubleByIntegers(number)) << text;
    }
}

}  // namespace
}  // namespace tessivane
