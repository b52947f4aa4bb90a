/*
 * Turns readings, or text typed with escapes, into record bytes without the frame byte.
 */
#include "record.h"

#include <cstdio>
#include <stdexcept>

#include "byte_text.h"

namespace devsim {

std::string formatRecord(int channel, int hundredths) {
    char text[32];  // room for any int, so that nothing is cut silently
    // Channel 3 with 5 hundredths gives 0 and 05, so "UTIL 03     0.05", 16 characters.
    std::snprintf(text, sizeof text, "UTIL %02d  %4d.%02d", channel, hundredths / 100,
                  hundredths % 100);
    return text;
}

std::string decodeRecordText(std::string_view text) {
    std::string bytes = decodeEscapes(text);
    // Counted after decoding: \x0c is one byte here.
    if (bytes.size() != kRecordSize) {
        throw std::invalid_argument("a record must be " + std::to_string(kRecordSize) +
                                    " bytes, this one is " + std::to_string(bytes.size()));
    }
    return bytes;
}

}  // namespace devsim
