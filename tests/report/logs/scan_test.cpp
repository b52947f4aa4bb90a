/*
 * Writes small log files to temporary folders, scans them with scanLog and checks two results: the
 * FileStats returned for the lines and the RiseTally filled with the rises. The same inputs are
 * read with the default shape and again cut into parts, and both readings must agree. A YearTrack
 * turns two-digit years into full ones and carries its state from file to file, so files scanned
 * with one track must come in order. Failures to open or read must surface as FileError.
 */
#include "report/logs/scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "formats/civil_date.h"
#include "report/files/report_error.h"
#include "tests/report/temp_file.h"

namespace tessivane::report {
namespace {

// A path without facts gets stand-by facts instead of a failure here, so any error comes from the
// scan itself.
InputFile input(const std::string& path) {
    return {path, fileFacts(path).value_or(FileFacts{{}, true, 0})};
}

// scanLog from a fresh reading of the years in the century given.
FileStats scanned(const InputFile& file, int century, const DayRange& days, RiseTally& tally,
                  CsvExport* csv = nullptr, const LogScanShape& shape = {}) {
    YearTrack years{century};
    return scanLog(file, years, days, tally, csv, shape);
}

using namespace std::string_literals;

// One input and the figures it must give. The bytes are a std::string because one case holds NUL
// characters. Channels missing from risesPerChannel are expected to have no rises.
struct LogCase {
    const char* name;
    std::string bytes;
    long long lines;
    long long accepted;
    long long rejected;
    // Line numbers count from 1, and at most the first five are listed: the junk case rejects 11
    // lines but names 1, 3, 4, 5 and 6.
    std::vector<long long> firstRejected;
    std::map<int, std::uint64_t> risesPerChannel;
};

// Three MiB without a line end, so the line outlasts several fillings of the reader's buffer and
// must still count as one rejected line.
const std::string kLongJunk(3 << 20, 'x');
// Puts the next line across the reader's 1 MiB buffer boundary.
const std::string kBoundaryJunk(((1 << 20) - 11), 'y');

// The junk case breaks one rule per line, such as channel 31, hour 24, minute 60, February 30, a
// one-digit channel, a trailing blank or an empty line. In the last case the junk and its line end
// take 1048566 bytes, so the first 10 characters of the next line come before the 1048576 boundary
// and the rest after it.
const LogCase kCases[] = {
    {"whole_crlf",
     "07 14:03:09 11/05/04\r\n07 14:03:10 11/05/04\r\n12 23:59:59 12/31/04\r\n",
     3,
     3,
     0,
     {},
     {{7, 2}, {12, 1}}},
    {"lf_only", "07 14:03:09 11/05/04\n12 00:00:00 01/01/05\n", 2, 2, 0, {}, {{7, 1}, {12, 1}}},
    {"cut_last_line", "07 14:03:09 11/05/04\r\n08 14:0", 2, 1, 1, {2}, {{7, 1}}},
    {"last_line_without_end",
     "07 14:03:09 11/05/04\r\n08 14:03:09 11/05/04",
     2,
     2,
     0,
     {},
     {{7, 1}, {8, 1}}},
    {"junk",
     "hello\r\n07 14:03:09 11/05/04\r\n31 14:03:09 11/05/04\r\n07 24:00:00 11/05/04\r\n"
     "07 14:60:00 11/05/04\r\n07 14:03:09 02/30/04\r\n7 14:03:09 11/05/04\r\n"
     "07 14:03:09 11/05/04 \r\n07-14:03:09 11/05/04\r\n\r\n-1 14:03:09 11/05/04\r\n"
     "07 14:03:09 13/05/04\r\n",
     12,
     1,
     11,
     {1, 3, 4, 5, 6},
     {{7, 1}}},
    {"channels_00_and_30",
     "00 01:00:00 02/29/04\r\n30 01:00:00 02/29/04\r\n00 02:00:00 02/29/04\r\n",
     3,
     3,
     0,
     {},
     {{0, 2}, {30, 1}}},
    {"empty", "", 0, 0, 0, {}, {}},
    // Autumn: 02:00 to 03:00 written twice; spring: 02:00 to 03:00 never written.
    {"clock_change_days",
     "06 01:59:00 10/25/26\r\n06 02:10:00 10/25/26\r\n06 02:50:00 10/25/26\r\n06 02:05:00 "
     "10/25/26\r\n"
     "06 02:40:00 10/25/26\r\n06 03:00:00 10/25/26\r\n09 01:59:59 03/29/26\r\n09 03:00:00 "
     "03/29/26\r\n",
     8,
     8,
     0,
     {},
     {{6, 6}, {9, 2}}},
    {"another_program",
     "[Settings]\r\nPort=1\r\n\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s,
     5,
     0,
     5,
     {1, 2, 3, 4, 5},
     {}},
    {"line_longer_than_buffer", kLongJunk + "\n07 14:03:09 11/05/04\r\n", 2, 1, 1, {1}, {{7, 1}}},
    // The CR before the LF is part of the line: without it, 21 characters are no log line.
    {"no_cr_before_lf",
     "07 14:03:08 11/05/04\r\n07 14:03:09 11/05/04x\n07 14:03:10 11/05/04\r\n",
     3,
     2,
     1,
     {2},
     {{7, 2}}},
    {"line_across_buffer_end",
     kBoundaryJunk + "\n05 14:03:09 11/05/04\r\n05 14:03:09 11/05/04\r\n",
     3,
     2,
     1,
     {1},
     {{5, 2}}},
};

class LogScanTest : public testing::TestWithParam<LogCase> {};

TEST_P(LogScanTest, CountsLinesAndRises) {
    const LogCase& c = GetParam();
    const TempFile file(std::string("log_scan_") + c.name + ".log", c.bytes);
    RiseTally tally;
    const FileStats stats = scanned(input(file.path()), kDefaultCentury, DayRange{}, tally);
    EXPECT_EQ(stats.lines, c.lines);
    EXPECT_EQ(stats.accepted, c.accepted);
    EXPECT_EQ(stats.rejected, c.rejected);
    EXPECT_EQ(stats.firstRejected, c.firstRejected);
    // A default DayRange sets no limit, so no line may count as outside.
    EXPECT_EQ(stats.outsideDates, 0);
    for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
        // count comes before at, because at throws for a channel the case doesn't list.
        const auto expected = c.risesPerChannel.count(channel) ? c.risesPerChannel.at(channel) : 0;
        EXPECT_EQ(tally.summary(channel).rises, expected) << "channel " << channel;
    }
}

// Cut into parts read side by side, the same file gives the same figures,
// wherever the cuts fall.
TEST_P(LogScanTest, PartsAddUpToTheWhole) {
    const LogCase& c = GetParam();
    const TempFile file(std::string("log_parts_") + c.name + ".log", c.bytes);
    for (int parts = 1; parts <= 7; ++parts) {
        RiseTally tally;
        // The second value is the part size in bytes, kept at 1 or more because the empty case
        // would give 0. With seven parts the 29 bytes of cut_last_line give 4 bytes each, far less
        // than a 22-byte line, so cuts fall inside lines.
        const LogScanShape shape{
            3, std::max<long long>(1, static_cast<long long>(c.bytes.size()) / parts)};
        const FileStats stats =
            scanned(input(file.path()), kDefaultCentury, DayRange{}, tally, nullptr, shape);
        EXPECT_EQ(stats.lines, c.lines) << parts;
        EXPECT_EQ(stats.accepted, c.accepted) << parts;
        EXPECT_EQ(stats.rejected, c.rejected) << parts;
        // Line numbers must count from the start of the file, not from the start of the part in
        // which the line was found.
        EXPECT_EQ(stats.firstRejected, c.firstRejected) << parts;
        for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
            const auto expected =
                c.risesPerChannel.count(channel) ? c.risesPerChannel.at(channel) : 0;
            EXPECT_EQ(tally.summary(channel).rises, expected)
                << parts << " parts, channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LogScanTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LogCase>& info) {
                             // The case name becomes part of the test name, so it may hold only
                             // letters, digits and underscores, and it must be unique.
                             return info.param.name;
                         });

TEST(LogScan, KeepsOnlyTheDaysAsked) {
    const TempFile file("log_scan_days.log",
                        "01 10:00:00 03/01/26\r\n01 10:00:00 03/02/26\r\n01 10:00:00 03/03/26\r\n"
                        "01 10:00:00 03/04/26\r\n");
    RiseTally tally;
    // Both ends belong to the range: March 2 and 3 stay, March 1 and 4 fall outside.
    const DayRange days{*parseIsoDay("2026-03-02"), *parseIsoDay("2026-03-03")};
    const FileStats stats = scanned(input(file.path()), kDefaultCentury, days, tally);
    // A well-formed line outside the days is still accepted. It is counted in outsideDates as well
    // and kept out of the tally, so 4 accepted less 2 outside leaves 2 rises.
    EXPECT_EQ(stats.accepted, 4);
    EXPECT_EQ(stats.outsideDates, 2);
    EXPECT_EQ(tally.summary(1).rises, 2u);
    EXPECT_EQ(isoDay(tally.firstDay()), "2026-03-02");
}

// The century is the leading two digits of the year, so 19 and 04 give 1904.
TEST(LogScan, ReadsTwoDigitYearsInTheCenturyGiven) {
    const TempFile file("log_scan_century.log", "01 10:00:00 11/05/04\r\n");
    RiseTally tally;
    scanned(input(file.path()), 19, DayRange{}, tally);
    EXPECT_EQ(isoDay(tally.firstDay()), "1904-11-05");
}

// Lines in file order that step from December 99 to January 00 are
// consecutive years, in one file (in parts or not) and from one file to the
// next; --century gives the first line's century. Going back, or on to
// another month of 00 (a stray line's reset clock more likely), is no step.
TEST(LogScan, AStepFrom99To00IsTheNextYear) {
    // The files are scanned in the order listed. first and last are the earliest and latest days
    // in the tally, not the first and last lines read: in the fourth case the lines run from 1900
    // to 1999 without a step, and in the fifth 1900-06-01 is read last.
    struct Case {
        std::vector<std::string> files;
        int century;
        const char* first;
        const char* last;
    };
    const std::string before = "01 23:58:00 12/31/99\r\n02 23:59:00 12/31/99\r\n";
    const std::string after = "03 00:01:00 01/01/00\r\n04 00:02:00 01/01/00\r\n";
    const Case cases[] = {
        {{before + after}, kDefaultCentury, "2099-12-31", "2100-01-01"},
        {{before + after}, 19, "1999-12-31", "2000-01-01"},
        {{before, after}, 19, "1999-12-31", "2000-01-01"},
        {{after + before}, 19, "1900-01-01", "1999-12-31"},
        {{before + "05 00:00:00 06/01/00\r\n"}, 19, "1900-06-01", "1999-12-31"},
    };
    int number = 0;
    for (const Case& c : cases) {
        for (int parts = 1; parts <= 4; ++parts) {
            RiseTally tally;
            // One track serves all files of a round, which is how the step is seen when December
            // and January lie in different files. Each round needs a new one, or it would start
            // from the years of the round before.
            YearTrack years{c.century};
            std::vector<std::unique_ptr<TempFile>> files;
            for (const std::string& bytes : c.files) {
                // A TempFile can be neither copied nor moved, since its folder can't, so the
                // vector holds pointers. The running number keeps the names apart.
                files.push_back(std::make_unique<TempFile>(
                    "log_century_" + std::to_string(number++) + ".log", bytes));
                const LogScanShape shape{
                    3, std::max<long long>(1, static_cast<long long>(bytes.size()) / parts)};
                scanLog(input(files.back()->path()), years, DayRange{}, tally, nullptr, shape);
            }
            EXPECT_EQ(isoDay(tally.firstDay()), c.first) << c.files[0] << parts;
            EXPECT_EQ(isoDay(tally.lastDay()), c.last) << c.files[0] << parts;
        }
    }
}

TEST(LogScan, MissingFileIsAnError) {
    RiseTally tally;
    // The facts claim 1000 bytes for a file that doesn't exist, so the scan itself has to find
    // out, both with the default shape and with parts of 100 bytes.
    const InputFile missing{"/nonexistent/Tessivane.log", {{}, true, 1000}};
    EXPECT_THROW(scanned(missing, kDefaultCentury, DayRange{}, tally), FileError);
    EXPECT_THROW(scanned(missing, kDefaultCentury, DayRange{}, tally, nullptr, {3, 100}),
                 FileError);
}

// A read that fails ends the scan with an error, not with the figures so far.
TEST(LogScan, ReadErrorIsAnError) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    RiseTally tally;
    // On Linux a folder can be opened for reading, but reading from it fails, which brings about a
    // read error without a faulty disk.
    EXPECT_THROW(scanned({folder, {{}, false, 0}}, kDefaultCentury, DayRange{}, tally), FileError);
}

// A part's first and last rise in an hour are kept when the parts come together.
TEST(LogScan, PartsKeepFirstAndLastRise) {
    std::string bytes;
    for (int minute = 0; minute < 60; ++minute) {
        char line[32];
        std::snprintf(line, sizeof line, "04 10:%02d:00 03/01/26\r\n", minute);
        bytes += line;
    }
    bytes += "04 13:00:00 03/01/26\r\n";
    const TempFile file("log_parts_moments.log", bytes);
    RiseTally tally;
    // The 61 lines of 22 bytes make 1342 bytes, so a part is 268 bytes, about 12 lines, and the
    // hour from 10:00 is spread over several parts.
    scanned(input(file.path()), kDefaultCentury, DayRange{}, tally, nullptr,
            {3, static_cast<long long>(bytes.size()) / 5});
    const ChannelSummary summary = tally.summary(4);
    EXPECT_EQ(summary.rises, 61u);
    EXPECT_EQ(summary.first->secondOfDay, 10 * 3600);
    // The quiet runs from 10:59:00 to 13:00:00, 7260 s. If merging lost the last rise of the hour,
    // it would seem to start earlier.
    EXPECT_EQ(summary.longestQuiet->from.secondOfDay, 10 * 3600 + 59 * 60);
    EXPECT_EQ(summary.longestQuiet->seconds, 2 * 3600 + 60);
}

}  // namespace
}  // namespace tessivane::report
