#include "tools/devsim/record.h"

#include <cstdio>
#include <stdexcept>

#include "tools/devsim/byte_text.h"
#include "formats/record.h"

namespace tessivane::devsim {

std::string formatRecord(int channel, int hundredths) {
    char value[tessivane::kValueLength + 1];
    std::snprintf(value, sizeof value, "%4d.%02d", hundredths / 100, hundredths % 100);
    return tessivane::composeRecord(channel, value);
}

std::string decodeRecordText(std::string_view text) {
    std::string bytes = decodeEscapes(text);
    if (bytes.size() != tessivane::kRecordLength) {
        throw std::invalid_argument("a record must be " + std::to_string(tessivane::kRecordLength) +
                                    " bytes, this one is " + std::to_string(bytes.size()));
    }
    return bytes;
}

}  // namespace tessivane::devsim
