// One row of the readings file: time,channel,value_text,value and CR LF, in
// UTF-8. Written by tessivane-log, read by the report.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/local_time.h"
#include "formats/record.h"

namespace tessivane {

extern const char kReadingsHeader[];  // with its CR LF

// time: local ISO 8601 with milliseconds and the UTC offset. value_text is
// always quoted (RFC 4180), all seven characters as valueTextUtf8 writes
// them, so that line noise still makes a UTF-8 file; value is the float's shortest text
// that reads back the same, or empty when the value text holds no number
// or one too large for a float.
std::string readingRow(const LocalTime& time, int channel, const Value& value);

// The row's time: 2026-12-22T14:03:09.123+01:00.
void appendIsoTime(std::string& text, const LocalTime& time);

// Whether text starts, after white space and a sign, as a number by the
// number rules of the record (a digit, or a period and a digit).
bool holdsNumber(const char* text);

struct Reading {
    long long utcMilliseconds;  // since 1970-01-01 00:00 UTC
    int localDay;               // day number of the local date as written
    int utcOffset;              // seconds east of UTC, as written
    std::string_view timeText;  // as written, for the page
    int channel;
    std::string_view valueField;  // value_text between its quotes, as written
    std::optional<float> value;   // nothing without a finite number
};

// The header line without its line end.
bool isReadingsHeader(std::string_view line);

// Whether the line starts as a row does: a time, then a comma.
bool beginsReadingRow(std::string_view line);

// The line without its line end; nothing if it is not such a row.
std::optional<Reading> parseReadingRow(std::string_view line);

// The bytes a value field was written from: its doubled quotes single, then
// as valueBytesOf reads them; nothing for any other text.
std::optional<std::string> valueTextOf(std::string_view valueField);

}  // namespace tessivane
