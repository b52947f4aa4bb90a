// One row of the readings file: time,channel,value_text,value and CR LF,
// in UTF-8.
#pragma once

#include <string>

#include "acquisition/local_time.h"
#include "acquisition/record.h"

namespace tessivane {

extern const char kReadingsHeader[];  // with its CR LF

// time: local ISO 8601 with milliseconds and the UTC offset. value_text is
// always quoted (RFC 4180), each byte as its Latin-1 character, so that
// line noise still makes a UTF-8 file; value is the float's shortest text
// that reads back the same, or empty when the value text holds no number
// or one too large for a float.
std::string readingRow(const LocalTime& time, int channel, const Value& value);

// The row's time: 2026-12-22T14:03:09.123+01:00.
void appendIsoTime(std::string& text, const LocalTime& time);

// Whether text starts, after white space and a sign, as a number by the
// number rules of the record (a digit, or a period and a digit).
bool holdsNumber(const char* text);

}  // namespace tessivane
