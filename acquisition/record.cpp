/*
 * Cuts the channel number and the value out of a record at fixed offsets, copying each field into
 * its own NUL-terminated buffer before converting it.
 */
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
    // The zeroed third byte ends the field, so "UTIL 07" yields "07" without running into the
    // characters behind it.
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
    // Runs through index 7, so the terminator is written even when all seven characters were
    // copied.
    for (; i <= kValueLength; ++i) value.text[i] = '\0';
    value.number = nearestFloat(readDecimal(value.text));
    return value;
}

}  // namespace tessivane
