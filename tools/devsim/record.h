#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace devsim {

// Each reading goes out as this byte followed by a record of kRecordSize bytes.
constexpr char kFrameByte = 0x0c;
constexpr std::size_t kRecordSize = 16;

// "UTIL " + channel as two digits + two blanks + value right aligned in seven
// characters with two decimals, e.g. "UTIL 07    12.50".
// hundredths is the value times 100 (0..99999).
std::string formatRecord(int channel, int hundredths);

// A record given as text with escapes; throws std::invalid_argument unless it
// decodes to exactly kRecordSize bytes.
std::string decodeRecordText(std::string_view text);

}  // namespace devsim
