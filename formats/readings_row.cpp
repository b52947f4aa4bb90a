/*
 * Writes readings as CSV rows and reads them back. A row is built by appending its fields to one
 * string; reading takes them off the front of a view in the same order, each step leaving the rest
 * for the next. The views in a Reading point into the line passed in, so that line's buffer must
 * outlive it. The value text stays quoted and encoded there until valueTextOf undoes both.
 */
#include "formats/readings_row.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/c_text.h"
#include "formats/civil_date.h"
#include "formats/value_text.h"

namespace tessivane {

const char kReadingsHeader[] = "time,channel,value_text,value\r\n";

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendQuoted(std::string& row, const std::string& text) {
    row += '"';
    for (const char c : text) {
        if (c == '"') row += '"';
        row += c;
    }
    row += '"';
}

void appendShortest(std::string& row, float number) {
    char text[32];
    // 32 characters hold the shortest text of any float, such as -1.1754944e-38. to_chars writes
    // no NUL, hence the append up to end.ptr.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
    row.append(text, end.ptr);
}

constexpr std::size_t kTimeLength = 29;  // 2026-12-22T06:07:38.123+01:00

// Indexes up to 26 without a check, so the caller must test the length first.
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
    if (date.year < 0 || !isValidDate(date) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || millisecond < 0 || offsetHours < 0 || offsetHours > 23 ||
        offsetMinutes < 0 || offsetMinutes > 59) {
        return false;
    }
    // The sign covers hours and minutes together: -03:30 gives -210 minutes, kept in the reading
    // as -12600 seconds.
    const int offset = (text[23] == '-' ? -1 : 1) * (offsetHours * 60 + offsetMinutes);
    // Set only after every check has passed, so a rejected time leaves reading unchanged.
    reading.localDay = dayNumber(date);
    reading.utcOffset = offset * 60;
    reading.utcMilliseconds = unixMilliseconds(
        {date.year, date.month, date.day, hour, minute, second, millisecond, offset});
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

// Splits off a double-quoted field (a quote inside is doubled) and the comma
// after it; field is what is between the quotes.
bool takeQuotedField(std::string_view& rest, std::string_view& field) {
    if (rest.empty() || rest[0] != '"') return false;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] != '"') continue;
        // In "5""1",7 the pair at 2 and 3 is skipped and the quote at 5 closes: field is 5""1,
        // still doubled, and rest is 7.
        if (i + 1 < rest.size() && rest[i + 1] == '"') {
            ++i;
            continue;
        }
        // The comma is required even when no value follows, as the row ends in an empty field
        // then.
        if (i + 1 >= rest.size() || rest[i + 1] != ',') return false;
        field = rest.substr(1, i - 1);
        rest.remove_prefix(i + 2);
        return true;
    }
    return false;
}

// Reads an int or a float that must fill the whole text: from_chars stops at the first character
// it can't use, so the end is compared too. Blanks or a plus sign in front are refused, as is a
// number out of range.
template <typename Number>
bool wholeNumber(std::string_view text, Number& number) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

void appendIsoTime(std::string& row, const LocalTime& time) {
    // The sign is written separately because -30 / 60 is 0 and would lose it; -30 minutes becomes
    // -00:30.
    const int offset = std::abs(time.utcOffsetMinutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", time.year,
                  time.month, time.day, time.hour, time.minute, time.second, time.millisecond,
                  time.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    row += text;
}

// Looks no further than the first digit: " .5" and "-3x" hold a number, "+." and an empty text
// don't. The text must end in a NUL.
bool holdsNumber(const char* text) {
    const char* p = text;
    while (isCSpace(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    return isDigit(*p) || (*p == '.' && isDigit(p[1]));
}

std::string readingRow(const LocalTime& time, int channel, const Value& value) {
    std::string row;
    appendIsoTime(row, time);
    row += ',';
    row += std::to_string(channel);
    row += ',';
    appendQuoted(row, valueTextUtf8(value));
    row += ',';
    // The text is asked first, so that one without a number leaves the field empty whatever
    // value.number holds.
    if (holdsNumber(value.text) && std::isfinite(value.number)) appendShortest(row, value.number);
    row += "\r\n";
    return row;
}

bool isReadingsHeader(std::string_view line) {
    return line == std::string_view(kReadingsHeader, std::strlen(kReadingsHeader) - 2);
}

// The length test comes first because it guards line[kTimeLength]. Nothing after the comma is
// checked, so a row cut off later still counts.
bool beginsReadingRow(std::string_view line) {
    Reading reading{};
    return line.size() > kTimeLength && line[kTimeLength] == ',' &&
           parseTime(line.substr(0, kTimeLength), reading);
}

std::optional<Reading> parseReadingRow(std::string_view line) {
    Reading reading{};
    std::string_view time, channel;
    if (!takeField(line, time) || !parseTime(time, reading)) return std::nullopt;
    if (!takeField(line, channel) || !wholeNumber(channel, reading.channel)) return std::nullopt;
    if (!takeQuotedField(line, reading.valueField)) return std::nullopt;
    // An empty rest is a valid row without a number. from_chars also accepts inf and nan, which
    // leave value empty, while 1e99 is out of range and rejects the row.
    if (!line.empty()) {
        float value;
        if (!wholeNumber(line, value)) return std::nullopt;
        if (std::isfinite(value)) reading.value = value;
    }
    return reading;
}

std::optional<std::string> valueTextOf(std::string_view valueField) {
    std::string text;
    for (std::size_t i = 0; i < valueField.size(); ++i) {
        // ++i steps onto the second quote of a pair, so one is appended; a lone quote, also at the
        // very end, is refused.
        if (valueField[i] == '"' && (++i == valueField.size() || valueField[i] != '"'))
            return std::nullopt;
        text += valueField[i];
    }
    // Quotes come off before decoding, the reverse of the order in readingRow.
    return valueBytesOf(text);
}

}  // namespace tessivane
