/*
 * Checks the conversion of a percentage held as a float into the ratio text of the metric. Fixed
 * cases pin the exact text; then random floats are compared with a division by 100 done on the
 * decimal text alone.
 */
#include "formats/utilization_metric.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tessivane {
namespace {

std::string ratio(float value) {
    std::string text;
    appendMetricNumber(text, utilizationRatio(value));
    return text;
}

TEST(UtilizationRatio, IsTheShortestDecimalDividedBy100) {
    // 86.29f is really about 86.2900009, so dividing the widened float by 100 would not print as
    // 0.8629.
    const std::pair<float, const char*> cases[] = {
        {86.29f, "0.8629"},   {100.0f, "1"},     {0.0f, "0"},           {0.5f, "0.005"},
        {5.0f, "0.05"},       {-3.5f, "-0.035"}, {12345.6f, "123.456"}, {1e20f, "1e+18"},
        {1.5e-7f, "1.5e-09"}, {250.0f, "2.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ratio(value), text) << value;
}

// Read back, the text is the double nearest to the float's shortest decimal
// divided by 100 in decimal (its exponent two less), for floats of every size.
TEST(UtilizationRatio, ReadsBackAsTheShortestDecimalOver100) {
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        // Random bits taken as a float reach the whole range of exponents; infinities and NaNs are
        // skipped below.
        std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char shortest[48];
        *std::to_chars(shortest, shortest + sizeof shortest - 8, value,
                       std::chars_format::scientific)
             .ptr = '\0';
        char* exponent = std::strchr(shortest, 'e');
        const int power = std::atoi(exponent + 1);
        *exponent = '\0';
        // For 86.29f the text is "8.629" with power 1, so scaled is "8.629e-1".
        const std::string scaled = std::string(shortest) + "e" + std::to_string(power - 2);
        EXPECT_EQ(std::strtod(ratio(value).c_str(), nullptr), std::strtod(scaled.c_str(), nullptr))
            << shortest << " e" << power;
    }
}

}  // namespace
}  // namespace tessivane
