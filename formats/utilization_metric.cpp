#include "formats/utilization_metric.h"

#include <charconv>

namespace tessivane {

void appendUtilizationRatio(std::string& text, float value) {
    char shortest[48];
    const char* end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    const char* p = shortest;
    if (*p == '-') {
        text += '-';
        ++p;
    }
    // The significant digits, and where the point goes among them.
    char digits[48];
    int count = 0, point = -1;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.')
            point = count;
        else
            digits[count++] = *p;
    }
    if (point < 0) point = count;
    if (p < end) {  // "e+20" or "e-07"; from_chars takes no plus
        int exponent = 0;
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
        point += exponent;
    }
    point -= 2;
    int first = 0;
    while (first < count - 1 && digits[first] == '0') {
        ++first;
        --point;
    }
    while (count > first + 1 && digits[count - 1] == '0' && count - first > point) --count;
    const int length = count - first;
    const char* significant = digits + first;
    if (length == 1 && significant[0] == '0') {
        text += '0';
    } else if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text.append(significant, static_cast<std::size_t>(length));
    } else if (point >= length) {
        text.append(significant, static_cast<std::size_t>(length));
        text.append(static_cast<std::size_t>(point - length), '0');
    } else {
        text.append(significant, static_cast<std::size_t>(point));
        text += '.';
        text.append(significant + point, static_cast<std::size_t>(length - point));
    }
}

}  // namespace tessivane
