/*
 * Feeds single CSV rows, without their line end, to parseReadingRow and compares the reading that
 * comes out. Accepted rows must give the channel, the optional value, the UTC time in milliseconds
 * and the local day. Malformed rows, the header line among them, must give no reading at all.
 */
#include "formats/readings_row.h"

#include <gtest/gtest.h>

#include "formats/civil_date.h"

namespace tessivane {
namespace {

struct RowCase {
    const char* line;
    bool valid;
    int channel;
    // Empty when the last field is empty or is not finite, as with "inf"; the row itself is still
    // valid.
    std::optional<float> value;
    long long utcMilliseconds;
};

// 2026-12-22T14:03:09.123 local at +01:00 is 13:03:09.123 UTC.
constexpr long long kUtc = (20809LL * 86400 + 13 * 3600 + 3 * 60 + 9) * 1000 + 123;

// The second row lies 30 minutes west, so 12:33:09.123 local is the same 13:03:09.123 UTC. In the
// third, the doubled quote and the comma belong to the quoted text and do not split the row.
const RowCase kRows[] = {
    {"2026-12-22T14:03:09.123+01:00,7,\"  12.50\",12.5", true, 7, 12.5f, kUtc},
    {"2026-12-22T12:33:09.123-00:30,7,\"  12.50\",12.5", true, 7, 12.5f, kUtc},
    {"2026-12-22T14:03:09.123+01:00,0,\"a\"\"b,c\",", true, 0, std::nullopt, kUtc},
    {"2026-12-22T14:03:09.123+01:00,31,\"-1e3   \",-1000", true, 31, -1000.0f, kUtc},
    {"2026-12-22T14:03:09.123+01:00,-4,\"   abc \",", true, -4, std::nullopt, kUtc},
    {"2026-12-22T14:03:09.123+01:00,7,\"    inf\",inf", true, 7, std::nullopt, kUtc},
    {"2026-12-22T14:03:09.123+01:00,7,  12.50 ,12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123+01:00,7,\"  12.50,12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123+01:00,7,\"  12.50\",12.5x", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123+01:00,x,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T14:03:09.123,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-12-22 14:03:09.123+01:00,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-02-30T14:03:09.123+01:00,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"2026-12-22T24:03:09.123+01:00,7,\"  12.50\",12.5", false, 0, std::nullopt, 0},
    {"time,channel,value_text,value", false, 0, std::nullopt, 0},
    {"", false, 0, std::nullopt, 0},
};

TEST(ReadingsParser, Rows) {
    for (const RowCase& row : kRows) {
        const std::optional<Reading> reading = parseReadingRow(row.line);
        ASSERT_EQ(reading.has_value(), row.valid) << row.line;
        // For a refused row the other expected fields are fillers, and there is no reading to look
        // into.
        if (!reading) continue;
        EXPECT_EQ(reading->channel, row.channel) << row.line;
        EXPECT_EQ(reading->value, row.value) << row.line;
        EXPECT_EQ(reading->utcMilliseconds, row.utcMilliseconds) << row.line;
        // Each accepted row is dated 2026-12-22 in local time, which is day 20809.
        EXPECT_EQ(reading->localDay, 20809) << row.line;
    }
}

TEST(ReadingsParser, Header) {
    EXPECT_TRUE(isReadingsHeader("time,channel,value_text,value"));
    EXPECT_FALSE(isReadingsHeader("time,channel,value"));
}

}  // namespace
}  // namespace tessivane
