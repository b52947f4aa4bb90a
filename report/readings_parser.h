// Reads the rows of a readings file: time,channel,value_text,value, with the
// local time in ISO 8601 with milliseconds and its UTC offset, the value text
// quoted, and the value empty when the text holds no number.
#pragma once

#include <optional>
#include <string_view>

namespace report {

struct Reading {
    long long utcMilliseconds;  // since 1970-01-01 00:00 UTC
    int localDay;               // day number of the local date as written
    int utcOffset;              // seconds east of UTC, as written
    std::string_view timeText;  // as written, for the page
    int channel;
    std::optional<float> value;  // nothing without a finite number
};

bool isReadingsHeader(std::string_view line);

// Whether the line starts as a row does: a time, then a comma.
bool beginsReadingRow(std::string_view line);

// The line without its line end; nothing if it is not such a row.
std::optional<Reading> parseReadingRow(std::string_view line);

}  // namespace report
