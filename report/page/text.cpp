/*
 * Turns text, times, counts and offsets into the strings that the page is put together from. Each
 * function works from its arguments alone and returns a new string.
 */
#include "report/page/text.h"

#include <cstdio>

#include "formats/civil_date.h"

namespace tessivane::report {

// Goes through the input once, so the ampersand of an entity it adds is not escaped again. Single
// quotes stay as they are, so an attribute that holds the result needs double quotes.
std::string escapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Expects no negative value. 93784 seconds give 1 d 02:03:04; below a day the day part is left
// out.
std::string duration(long long seconds) {
    char text[48];
    const long long days = seconds / 86400, rest = seconds % 86400;
    const int h = static_cast<int>(rest / 3600), m = static_cast<int>(rest / 60 % 60),
              s = static_cast<int>(rest % 60);
    if (days > 0) {
        std::snprintf(text, sizeof text, "%lld d %02d:%02d:%02d", days, h, m, s);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
    }
    return text;
}

std::string momentText(const Moment& moment) { return isoDayTime(moment.day, moment.secondOfDay); }

std::string channelText(int channel) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", channel);
    return text;
}

std::string thousands(unsigned long long number) {
    std::string digits = std::to_string(number);
    // Works from the right, so that an insertion does not move the places still to come: 1234567
    // is split at 4, then at 1. Stopping above 0 keeps 123 without a leading space.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, "\u202f");
    return digits;
}

}  // namespace tessivane::report

namespace tessivane::report {

// Only a count of exactly 1 takes the singular, so 0 reads with the plural.
std::string counted(unsigned long long count, const char* one, const char* many, Digits digits) {
    const std::string number = digits == Digits::grouped ? thousands(count) : std::to_string(count);
    return number + " " + (count == 1 ? one : many);
}

std::string offsetText(int seconds) {
    char text[16];
    // The sign is taken off before dividing and written once in front: -19800 gives 330 minutes
    // and so -05:30.
    const int minutes = (seconds < 0 ? -seconds : seconds) / 60;
    std::snprintf(text, sizeof text, "%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return text;
}

}  // namespace tessivane::report
