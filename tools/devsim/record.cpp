#include "tools/devsim/record.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "tools/devsim/byte_text.h"
#include "formats/record.h"

namespace tessivane::devsim {

// As printf's "%4d.%02d" would write the value, without printf: at record pace the
// simulator wakes once a record, and printf's large code is cold each time.
std::string formatRecord(int channel, int hundredths) {
    constexpr int kWholeWidth = 4;
    char value[tessivane::kValueLength] = {' ', ' ', ' ', ' ', '.', '0', '0'};
    char whole[kWholeWidth];
    char* end = std::to_chars(whole, whole + kWholeWidth, hundredths / 100).ptr;
    std::copy(whole, end, value + kWholeWidth - (end - whole));
    value[kWholeWidth + 1] = static_cast<char>('0' + hundredths / 10 % 10);
    value[kWholeWidth + 2] = static_cast<char>('0' + hundredths % 10);
    return tessivane::composeRecord(channel, std::string_view(value, sizeof value));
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
