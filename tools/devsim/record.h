#pragma once

#include <string>
#include <string_view>

namespace tessivane::devsim {

// A record for the reading of a channel: the value right aligned in seven
// characters with two decimals, e.g. "UTIL 07    12.50".
// hundredths is the value times 100 (0..99999).
std::string formatRecord(int channel, int hundredths);

// A record given as text with escapes; throws std::invalid_argument unless it
// decodes to exactly a record's length.
std::string decodeRecordText(std::string_view text);

}  // namespace tessivane::devsim
