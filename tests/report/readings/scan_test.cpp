/*
 * Writes readings as CSV files, scans them with scanReadings and checks the line counts per file
 * and the series of time slices per channel. Rows pass from parsing through the day filter into
 * slices holding count, minimum, maximum and mean. The last argument of the scan is the highest
 * number of slices allowed, which decides how long a slice is. The order of rows and files must
 * not change the slices, and quoted values may run over several lines.
 */
#include "report/readings/scan.h"

#include <gtest/gtest.h>

#include "formats/civil_date.h"
#include "formats/readings_row.h"
#include "tests/report/temp_file.h"

namespace tessivane::report {
namespace {

// The facts are dereferenced unchecked, so the file must exist before this is called.
std::vector<InputFile> inputs(const std::string& path) { return {{path, *fileFacts(path)}}; }

// Ten seconds of readings, one a second, none from second 4 to 7.
const std::string kReadings = std::string(kReadingsHeader) +
                              "2026-12-22T14:00:00.000+01:00,3,\"   1.00\",1\r\n"
                              "2026-12-22T14:00:01.000+01:00,3,\"   3.00\",3\r\n"
                              "2026-12-22T14:00:01.000+01:00,31,\"    abc\",\r\n"
                              "2026-12-22T14:00:02.000+01:00,3,\"   2.00\",2\r\n"
                              "not a row\r\n"
                              "2026-12-22T14:00:03.000+01:00,-2,\"   5.00\",5\n"
                              "2026-12-22T14:00:03.000+01:00,100,\"   5.00\",5\n"
                              "2026-12-22T14:00:03.000+01:00,-10,\"   5.00\",5\n"
                              "2026-12-22T14:00:08.000+01:00,3,\"   8.00\",8\r\n"
                              "2026-12-22T14:00:09.999+01:00,3,\"   9.00\",9\r\n";

// Wraps the time in an otherwise valid row and lets the row parser convert it, offset included.
// The time must be well formed, since the result is dereferenced unchecked.
long long utcMilliseconds(const char* time) {
    Reading reading = *parseReadingRow(std::string(time) + ",3,\"      1\",1");
    return reading.utcMilliseconds;
}

TEST(ReadingsScan, SlicesKeepMinimumMaximumMeanAndGaps) {
    const TempFile file("readings_scan.csv", kReadings);
    const ReadingsResult result = scanReadings(inputs(file.path()), DayRange{}, 8);
    ASSERT_EQ(result.files.size(), 1u);
    // The header counts as a line but is neither accepted nor rejected: 1 + 7 + 3 = 11. The row of
    // channel 31 is accepted though it has no value.
    EXPECT_EQ(result.files[0].lines, 11);
    EXPECT_EQ(result.files[0].accepted, 7);
    EXPECT_EQ(result.files[0].rejected, 3);
    EXPECT_EQ(result.files[0].firstRejected, (std::vector<long long>{6, 8, 9}));
    const ReadingsSeries& series = result.series;
    // 9.999 s in at most 8 slices: 2048 ms each, the shortest power of two that fits.
    EXPECT_EQ(series.sliceMilliseconds(), 2048);
    EXPECT_LE(series.slices(), 8);
    const auto& channels = series.channels();
    ASSERT_EQ(channels.size(), 2u);  // 31 has no value
    const ChannelSeries& three = channels.at(3);
    EXPECT_EQ(three.all.count, 5u);
    EXPECT_EQ(three.all.min, 1.0f);
    EXPECT_EQ(three.all.max, 9.0f);
    // The values 1, 3, 2, 8 and 9 add up to 23.
    EXPECT_DOUBLE_EQ(three.all.mean(), 23.0 / 5);
    std::vector<std::uint64_t> expected(series.slices());
    for (const char* time : {"2026-12-22T14:00:00.000+01:00", "2026-12-22T14:00:01.000+01:00",
                             "2026-12-22T14:00:02.000+01:00", "2026-12-22T14:00:08.000+01:00",
                             "2026-12-22T14:00:09.999+01:00"}) {
        // Slices lie on a fixed grid of UTC time rather than starting at the first reading: the
        // time divided by the slice length gives the slice's number, and firstSlice turns that
        // into an index into the series.
        ++expected[utcMilliseconds(time) / series.sliceMilliseconds() - series.firstSlice()];
    }
    for (int slice = 0; slice < series.slices(); ++slice) {
        // Slices within the pause are present with a count of 0, so a gap stays visible.
        EXPECT_EQ(series.slice(three, slice).count, expected[slice]) << slice;
    }
    EXPECT_EQ(channels.at(-2).all.count, 1u);
    // All rows are at +01:00, which is 3600 s and listed once.
    EXPECT_EQ(result.offsets, std::vector<int>{3600});
}

// Files read in any order, and rows in any order, give the same slices.
TEST(ReadingsScan, OrderOfRowsAndFilesDoesNotMatter) {
    const std::string header = kReadingsHeader;
    std::string early = header, late = header, backwards = header;
    for (int second = 0; second < 600; ++second) {
        char row[80];
        // The value equals the second, so a slice's maximum tells which rows went into it.
        std::snprintf(row, sizeof row, "2026-12-22T14:%02d:%02d.000+01:00,3,\"%7d\",%d\r\n",
                      second / 60, second % 60, second, second);
        (second < 300 ? early : late) += row;
        // Inserting right behind the header puts each new row before the earlier ones, so the file
        // runs backwards in time.
        backwards.insert(header.size(), row);
    }
    const TempFile first("readings_order_early.csv", early),
        second("readings_order_late.csv", late);
    const TempFile reversed("readings_order_backwards.csv", backwards);
    // The rows span 599 s. Slices of 8192 ms would need more than 70, so with 50 at most they have
    // to be 16384 ms, whichever rows come first.
    const ReadingsResult inOrder =
        scanReadings({inputs(first.path())[0], inputs(second.path())[0]}, DayRange{}, 50);
    for (const ReadingsResult& other :
         {scanReadings({inputs(second.path())[0], inputs(first.path())[0]}, DayRange{}, 50),
          scanReadings(inputs(reversed.path()), DayRange{}, 50)}) {
        // This has to stop the test on a mismatch, because the loop below uses the same slice
        // numbers for both series.
        ASSERT_EQ(other.series.slices(), inOrder.series.slices());
        const ChannelSeries& a = inOrder.series.channels().at(3);
        const ChannelSeries& b = other.series.channels().at(3);
        for (int slice = 0; slice < inOrder.series.slices(); ++slice) {
            EXPECT_EQ(inOrder.series.slice(a, slice).count, other.series.slice(b, slice).count)
                << slice;
            EXPECT_EQ(inOrder.series.slice(a, slice).max, other.series.slice(b, slice).max)
                << slice;
        }
    }
}

TEST(ReadingsScan, DaysOutsideAreLeftOut) {
    const TempFile file("readings_scan_days.csv", kReadings);
    const ReadingsResult result = scanReadings(
        inputs(file.path()), DayRange{*parseIsoDay("2026-12-23"), *parseIsoDay("2026-12-31")}, 5);
    // All seven accepted rows are outside, the one without a value included; rejected rows aren't
    // counted here.
    EXPECT_EQ(result.files[0].outsideDates, 7);
    EXPECT_TRUE(result.series.empty());
}

// The days are the readings' own local days, not UTC's.
TEST(ReadingsScan, DaysAreLocalDays) {
    const TempFile file("readings_scan_local_days.csv",
                        std::string(kReadingsHeader) +
                            "2026-12-23T00:30:00.000+01:00,3,\"   1.00\",1\r\n"
                            "2026-12-22T23:30:00.000-02:00,3,\"   2.00\",2\r\n");
    const int day = *parseIsoDay("2026-12-23");
    // The first row is December 23 locally but 23:30 on December 22 in UTC. The second is December
    // 22 locally but 01:30 on December 23 in UTC. Filtering by UTC days would keep the wrong one,
    // and the maximum of 1.0 shows which row stayed.
    const ReadingsResult result = scanReadings(inputs(file.path()), DayRange{day, day}, 5);
    EXPECT_EQ(result.files[0].outsideDates, 1);
    ASSERT_FALSE(result.series.empty());
    EXPECT_EQ(result.series.channels().at(3).all.max, 1.0f);
}

// Value texts holding line ends, as a device may send them, each row whole
// across its lines; a row cut inside its quotes takes nothing after it.
const std::string kRowsAcrossLines = std::string(kReadingsHeader) +
                                     "2026-12-22T14:00:00.000+01:00,3,\"  1\r\n"
                                     "  \",1\r\n"
                                     "2026-12-22T14:00:01.000+01:00,4,\"\n"
                                     "\n"
                                     " 2.5\",2.5\n"
                                     "2026-12-22T14:00:02.000+01:00,3,\"  3.0\r\n"
                                     "2026-12-22T14:00:03.000+01:00,3,\"   4.00\",4\r\n"
                                     "junk \"\r\n"
                                     "more junk\r\n"
                                     "and more\r\n"
                                     "2026-12-22T14:00:04.000+01:00,3,\"   5.00\",5\r\n"
                                     "2026-12-22T14:00:05.000+01:00,3,\"  6\r\n"
                                     "junk after a cut row\r\n"
                                     "more junk\r\n";

TEST(ReadingsScan, RowsAcrossLinesAreWholeAndCutRowsStandAlone) {
    const TempFile file("readings_scan_lines.csv", kRowsAcrossLines);
    const ReadingsResult result = scanReadings(inputs(file.path()), DayRange{}, 5);
    ASSERT_EQ(result.files.size(), 1u);
    // Lines are counted as they stand in the file, not as rows: 1 for the header, 7 for the four
    // whole rows (2 + 3 + 1 + 1) and 7 rejected.
    EXPECT_EQ(result.files[0].lines, 15);
    EXPECT_EQ(result.files[0].accepted, 4);
    EXPECT_EQ(result.files[0].rejected, 7);
    EXPECT_EQ(result.files[0].firstRejected, (std::vector<long long>{7, 9, 10, 11, 13}));
    // Channel 3 keeps 1, 4 and 5; the cut values 3.0 and 6 are missing.
    EXPECT_EQ(result.series.channels().at(3).all.count, 3u);
    EXPECT_EQ(result.series.channels().at(4).all.max, 2.5f);
}

}  // namespace
}  // namespace tessivane::report
