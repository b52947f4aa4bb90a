// The value parsing as the reader does it, against a table of random value
// fields and their floats worked out apart from the program (see
// make_number_table.py). It matters most in the Windows build, where the
// program's own number routes can only be compared with each other.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "formats/record.h"

namespace tessivane {
namespace {

struct TableEntry {
    const char* field;
    std::uint32_t floatBits;
};

const TableEntry kTable[] = {
#include "number_table.txt"
};

TEST(NumberTable, EveryFieldGivesTheFloatOfTheTable) {
    int wrong = 0;
    for (const TableEntry& entry : kTable) {
        // The value field is the record's last seven characters.
        Record record;
        std::memcpy(record.text, "UTIL 01  ", kRecordLength - kValueLength);
        std::memcpy(record.text + kRecordLength - kValueLength, entry.field, kValueLength);
        record.text[kRecordLength] = '\0';
        const float number = parseValue(record).number;
        std::uint32_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        if (bits == entry.floatBits) continue;
        // A few examples say more than thousands of lines.
        if (++wrong <= 10)
            ADD_FAILURE() << '"' << entry.field << "\" gives bits " << std::hex << bits << ", not "
                          << entry.floatBits;
    }
    EXPECT_EQ(wrong, 0) << "of " << sizeof kTable / sizeof kTable[0] << " fields";
}

}  // namespace
}  // namespace tessivane
