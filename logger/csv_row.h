// One row of the readings file: time,channel,value_text,value and CR LF.
#pragma once

#include <string>

#include "acquisition/record.h"

namespace tessivane {

extern const char kReadingsHeader[];  // with its CR LF

// time: local ISO 8601 text. value_text is always quoted (RFC 4180); value
// is the float's shortest text that reads back the same, or empty when the
// value text holds no number.
std::string readingRow(const std::string& time, int channel, const Value& value);

// Whether text starts, after white space and a sign, as a number by the
// number rules of the record (a digit, or a period and a digit).
bool holdsNumber(const char* text);

}  // namespace tessivane
