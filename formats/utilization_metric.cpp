/*
 * Divides by a hundred by changing the exponent in a float's decimal text, and appends escaped
 * text and numbers to a caller's string.
 */
#include "formats/utilization_metric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tessivane {

double utilizationRatio(float value) {
    // Infinity and NaN have no exponent in their text to change.
    if (!std::isfinite(value)) return value / 100.0;
    // The shortest decimal ("8.629e+01"), its exponent two less: read as a
    // double, the one nearest to the decimal the device meant, over 100.
    char text[48];
    // One place is held back for the NUL, which strtol and strtod need and to_chars doesn't write.
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific);
    *end.ptr = '\0';
    char* exponent = std::find(text, end.ptr, 'e');
    // 86.29 is "8.629e+01": 1 - 2 makes it "8.629e-1", read as 0.8629.
    const long tens = std::strtol(exponent + 1, nullptr, 10) - 2;
    std::snprintf(exponent, text + sizeof text - exponent, "e%ld", tens);
    return std::strtod(text, nullptr);
}

void appendMetricEscaped(std::string& text, const std::string& raw, bool quotes) {
    for (const char c : raw) {
        // A line feed must not stay raw, as it would end the line of the metric.
        if (c == '\\' || (quotes && c == '"')) text += '\\';
        if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
}

void appendMetricNumber(std::string& text, double value) {
    if (std::isnan(value)) {
        text += "NaN";
    } else if (std::isinf(value)) {
        text += value > 0 ? "+Inf" : "-Inf";
    } else {
        char shortest[32];
        const std::to_chars_result end = std::to_chars(shortest, shortest + sizeof shortest, value);
        text.append(shortest, end.ptr);
    }
}

}  // namespace tessivane
