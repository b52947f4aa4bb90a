/*
 * Recognises and parses single lines of a readings file without copying them. parseReadingRow
 * works from left to right: takeField and skipQuotedField each cut a field off the front of the
 * remaining text, and parseTime and wholeNumber check what was cut. The first field that does not
 * fit rejects the whole row. beginsReadingRow applies just the time check, so it also accepts a
 * row whose quoted text is not closed on that line.
 */
#include "readings_parser.h"

#include <charconv>
#include <cmath>

#include "civil_date.h"

namespace report {
namespace {

constexpr std::string_view kHeader = "time,channel,value_text,value";
constexpr std::size_t kTimeLength = 29;  // 2026-12-22T06:07:38.123+01:00

// Reads up to index 26 unchecked, so the length has to be tested first, as parseTime does.
bool hasTimeSeparators(std::string_view text) {
    return text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
           text[16] == ':' && text[19] == '.' && (text[23] == '+' || text[23] == '-') &&
           text[26] == ':';
}

// Sets the time fields of reading from the text; false if it is no such time.
bool parseTime(std::string_view text, Reading& reading) {
    if (text.size() != kTimeLength || !hasTimeSeparators(text)) return false;
    const CivilDate date{digitsValue(text, 0, 4), digitsValue(text, 5, 2), digitsValue(text, 8, 2)};
    const int hour = digitsValue(text, 11, 2), minute = digitsValue(text, 14, 2);
    const int second = digitsValue(text, 17, 2), millisecond = digitsValue(text, 20, 3);
    const int offsetHours = digitsValue(text, 24, 2), offsetMinutes = digitsValue(text, 27, 2);
    // A leap second, written as 60, is refused too.
    if (date.year < 0 || !isValidDate(date) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || millisecond < 0 || offsetHours < 0 ||
        offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59) {
        return false;
    }
    // The sign covers hours and minutes together: -01:30 is -5400 seconds.
    const int offset = (text[23] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    // The fields are set only after every check has passed, so a failed parse leaves reading as it
    // was.
    reading.localDay = dayNumber(date);
    reading.utcOffset = offset;
    // Widened before multiplying, since the seconds of a date after January 2038 exceed a 32-bit
    // int.
    const long long localSeconds =
        static_cast<long long>(reading.localDay) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    // Local time runs ahead of UTC east of Greenwich, so the offset is subtracted: 06:07:38+01:00
    // is 05:07:38 UTC.
    reading.utcMilliseconds = (localSeconds - offset) * 1000 + millisecond;
    // A view into the caller's line, valid no longer than that line.
    reading.timeText = text;
    return true;
}

// Splits off the text up to the next comma; false if there is none.
bool takeField(std::string_view& rest, std::string_view& field) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return true;
}

// Skips a double-quoted field (a quote inside is doubled) and the comma after it.
bool skipQuotedField(std::string_view& rest) {
    if (rest.empty() || rest[0] != '"') return false;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] != '"') continue;
        // The second quote of a pair is stepped over, or it would be taken for the closing one.
        if (i + 1 < rest.size() && rest[i + 1] == '"') {
            ++i;
            continue;
        }
        if (i + 1 >= rest.size() || rest[i + 1] != ',') return false;
        rest.remove_prefix(i + 2);
        return true;
    }
    return false;
}

template <typename Number>
bool wholeNumber(std::string_view text, Number& number) {
    // from_chars stops at the first character that does not fit, so "12x" is refused by the end
    // check; empty text and numbers out of range come back as errors.
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

bool isReadingsHeader(std::string_view line) { return line == kHeader; }

bool beginsReadingRow(std::string_view line) {
    Reading reading{};
    // The size test has to come first, as it keeps the index inside the line.
    return line.size() > kTimeLength && line[kTimeLength] == ',' &&
           parseTime(line.substr(0, kTimeLength), reading);
}

std::optional<Reading> parseReadingRow(std::string_view line) {
    Reading reading{};
    std::string_view time, channel;
    if (!takeField(line, time) || !parseTime(time, reading)) return std::nullopt;
    // Whatever fits an int passes; whether a device can send that channel is for the caller to
    // decide.
    if (!takeField(line, channel) || !wholeNumber(channel, reading.channel)) return std::nullopt;
    if (!skipQuotedField(line)) return std::nullopt;
    if (!line.empty()) {
        float value;
        if (!wholeNumber(line, value)) return std::nullopt;
        // from_chars also reads "nan" and "inf". Such a row is still valid but carries no value,
        // just like one with an empty last field.
        if (std::isfinite(value)) reading.value = value;
    }
    return reading;
}

}  // namespace report
