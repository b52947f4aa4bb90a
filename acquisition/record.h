// One record from the line: a form feed, then 16 characters that carry the
// channel number at offsets 5-6 and the value text at offsets 9-15.
#pragma once

namespace tessivane {

constexpr char kRecordStart = 0x0C;
constexpr int kRecordLength = 16;
constexpr int kValueLength = 7;

// 16 characters and a NUL; a NUL received inside ends the text there.
struct Record {
    char text[kRecordLength + 1];

    // Blanks, so that characters a short read does not deliver stay blank.
    void clear();
};

struct Value {
    char text[kValueLength + 1];  // as received, shown unchanged
    float number;                 // used only for comparisons
};

int parseChannel(const Record& record);
Value parseValue(const Record& record);

}  // namespace tessivane
