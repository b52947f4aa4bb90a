// One record from the line: a form feed, then 16 characters that carry the
// channel number at offsets 5-6 and the value text at offsets 9-15.
#pragma once

#include <string>
#include <string_view>

namespace tessivane {

constexpr char kRecordStart = 0x0C;
constexpr int kRecordLength = 16;
constexpr int kChannelOffset = 5;
constexpr int kChannelLength = 2;
constexpr int kValueOffset = 9;
constexpr int kValueLength = 7;

// 16 characters and a NUL; a NUL received inside ends the text there.
struct Record {
    char text[kRecordLength + 1];

    // Blanks, so that characters a short read does not deliver stay blank.
    void clear();
};

struct Value {
    char text[kValueLength + 1];  // as received up to a NUL, shown unchanged
    float number;                 // used only for comparisons
    char received[kValueLength];  // all seven as received, NULs too
};

// What parseChannel gives: the two characters read as a number.
constexpr int kLowestParsedChannel = -9;
constexpr int kHighestParsedChannel = 99;

int parseChannel(const Record& record);
Value parseValue(const Record& record);

// The 16 characters as the device sends them after the form feed: "UTIL ",
// the channel in two digits, two blanks, and the value text right-aligned
// in its seven places. channel: 0 to 99; valueText: at most seven bytes.
std::string composeRecord(int channel, std::string_view valueText);

}  // namespace tessivane
