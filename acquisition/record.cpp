#include "acquisition/record.h"

#include <cstring>

#include "acquisition/c_text.h"
#include "acquisition/nearest_float.h"

namespace tessivane {

namespace {
constexpr int kChannelOffset = 5;
constexpr int kChannelLength = 2;
constexpr int kValueOffset = 9;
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
    std::strncpy(value.text, record.text + kValueOffset, kValueLength);
    value.text[kValueLength] = '\0';
    value.number = nearestFloat(readDecimal(value.text, kValueLength));
    return value;
}

}  // namespace tessivane
