#include "formats/record.h"

#include <cstring>

#include "formats/c_text.h"
#include "formats/nearest_float.h"

namespace tessivane {

namespace {
// What the device sends before the channel; nothing reads it.
constexpr std::string_view kRecordHead = "UTIL ";
static_assert(kRecordHead.size() == kChannelOffset);
}  // namespace

void Record::clear() {
    std::memset(text, ' ', kRecordLength);
    text[kRecordLength] = '\0';
}

int parseChannel(const Record& record) {
    char field[kChannelLength + 1] = {};
    std::memcpy(field, record.text + kChannelOffset, kChannelLength);
    return cAtoi(field);
}

Value parseValue(const Record& record) {
    Value value;
    // strncpy's rule: a NUL ends the text and fills the places after it.
    const char* from = record.text + kValueOffset;
    int i = 0;
    for (; i < kValueLength && from[i] != '\0'; ++i) value.text[i] = from[i];
    for (; i <= kValueLength; ++i) value.text[i] = '\0';
    std::memcpy(value.received, from, kValueLength);
    value.number = nearestFloat(readDecimal(value.text));
    return value;
}

std::string composeRecord(int channel, std::string_view valueText) {
    std::string text(kRecordHead);
    text += static_cast<char>('0' + channel / 10);
    text += static_cast<char>('0' + channel % 10);
    text.resize(kValueOffset + kValueLength - valueText.size(), ' ');
    text += valueText;
    return text;
}

}  // namespace tessivane
