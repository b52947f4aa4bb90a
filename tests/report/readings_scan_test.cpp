/*
 * Writes readings to temporary CSV files and runs scanReadings over them with a day range and a
 * number of slices. The result holds line counts for each file and, when some reading fell inside
 * the range, a series with totals and equal time slices for each channel. The tests check the
 * slicing, the day range and quoted texts that run over several lines.
 */
#include "readings_scan.h"

#include <gtest/gtest.h>

#include "civil_date.h"
#include "temp_file.h"

namespace report {
namespace {

// Ten seconds of readings, one a second, none from second 4 to 7.
const char kReadings[] =
    "time,channel,value_text,value\r\n"
    "2026-12-22T14:00:00.000+01:00,3,\"   1.00\",1\r\n"
    "2026-12-22T14:00:01.000+01:00,3,\"   3.00\",3\r\n"
    "2026-12-22T14:00:01.000+01:00,31,\"    abc\",\r\n"
    "2026-12-22T14:00:02.000+01:00,3,\"   2.00\",2\r\n"
    "not a row\r\n"
    "2026-12-22T14:00:03.000+01:00,-2,\"   5.00\",5\n"
    "2026-12-22T14:00:08.000+01:00,3,\"   8.00\",8\r\n"
    "2026-12-22T14:00:09.999+01:00,3,\"   9.00\",9\r\n";

TEST(ReadingsScan, SlicesKeepMinimumMaximumMeanAndGaps) {
    const TempFile file("readings_scan.csv", kReadings);
    const ReadingsResult result = scanReadings({file.path()}, DayRange{}, 5);
    ASSERT_EQ(result.files.size(), 1u);
    // The nine lines are the header, seven accepted rows and one rejected. The header counts as a
    // line but as neither of the others.
    EXPECT_EQ(result.files[0].lines, 9);
    EXPECT_EQ(result.files[0].accepted, 7);
    EXPECT_EQ(result.files[0].rejected, 1);
    EXPECT_EQ(result.files[0].firstRejected, std::vector<long long>{6});
    ASSERT_TRUE(result.series);
    const auto& channels = result.series->channels();
    ASSERT_EQ(channels.size(), 2u);  // 31 has no value
    const ChannelSeries& three = channels.at(3);
    EXPECT_EQ(three.all.count, 5u);
    EXPECT_EQ(three.all.min, 1.0f);
    EXPECT_EQ(three.all.max, 9.0f);
    // The values 1, 3, 2, 8 and 9 add up to 23.
    EXPECT_DOUBLE_EQ(three.all.mean(), 23.0 / 5);
    // 9.999 s in five slices of 2 s each: 0-1, 2-3, 4-5, 6-7, 8-9.
    const std::uint64_t counts[] = {2, 1, 0, 0, 2};
    // Slices without readings keep their place with a count of 0, so the gap stays visible.
    for (int slice = 0; slice < 5; ++slice) EXPECT_EQ(three.slices[slice].count, counts[slice]) << slice;
    EXPECT_EQ(three.slices[0].max, 3.0f);
    // The reading at second 3 falls into slice 1, which covers 2 s up to 4 s.
    EXPECT_EQ(channels.at(-2).slices[1].count, 1u);
    EXPECT_EQ(result.series->sliceStartUtcMilliseconds(1) - result.series->sliceStartUtcMilliseconds(0), 2000);
}

TEST(ReadingsScan, DaysOutsideAreLeftOut) {
    const TempFile file("readings_scan_days.csv", kReadings);
    const ReadingsResult result = scanReadings({file.path()}, DayRange{*parseIsoDay("2026-12-23"), *parseIsoDay("2026-12-31")}, 5);
    // The seven valid rows are all from the 22nd, a day before the range, so no series is made.
    EXPECT_EQ(result.files[0].outsideDates, 7);
    EXPECT_FALSE(result.series);
}

// Value texts holding line ends, as a device may send them, each row whole
// across its lines; a row cut inside its quotes takes nothing after it.
const char kRowsAcrossLines[] =
    "time,channel,value_text,value\r\n"
    "2026-12-22T14:00:00.000+01:00,3,\"  1\r\n"
    "  \",1\r\n"
    "2026-12-22T14:00:01.000+01:00,4,\"\n"
    "\n"
    " 2.5\",2.5\n"
    "2026-12-22T14:00:02.000+01:00,3,\"  3.0\r\n"
    "2026-12-22T14:00:03.000+01:00,3,\"   4.00\",4\r\n"
    "junk \"\r\n"
    "2026-12-22T14:00:04.000+01:00,3,\"   5.00\",5\r\n";

TEST(ReadingsScan, RowsAcrossLinesAreWholeAndCutRowsStandAlone) {
    const TempFile file("readings_scan_lines.csv", kRowsAcrossLines);
    const ReadingsResult result = scanReadings({file.path()}, DayRange{}, 5);
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].lines, 10);
    EXPECT_EQ(result.files[0].accepted, 4);
    EXPECT_EQ(result.files[0].firstRejected, (std::vector<long long>{7, 9}));
    ASSERT_TRUE(result.series);
    EXPECT_EQ(result.series->channels().at(3).all.count, 3u);
    EXPECT_EQ(result.series->channels().at(4).all.max, 2.5f);
}

}  // namespace
}  // namespace report
