// Any bytes as an event log and as a readings file, through the report's
// readers: nothing may crash or read out of bounds; a line the log line
// parser takes is exactly the line the core writes for what it read; the
// scan of a file in parts counts what the parser takes line by line; a
// readings row joined across lines is a row. Bytes that begin as gzip are
// inflated by the readers: damaged, they are a file error and no more.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/civil_date.h"
#include "formats/log_line.h"
#include "formats/readings_row.h"
#include "report/files/input_bytes.h"
#include "report/files/platform_files.h"
#include "report/files/report_error.h"
#include "report/logs/rise_tally.h"
#include "report/logs/scan.h"
#include "report/readings/rows.h"

namespace {

using namespace tessivane;
using namespace tessivane::report;

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The lines as the report reads them: up to each LF, less a CR before it.
template <typename Take>
void forEachLine(std::string_view bytes, Take take) {
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        take(line);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
}

long long checkLogLines(std::string_view bytes, int century, bool followsSteps) {
    LogLineParser parser(YearTrack{century}, followsSteps);
    long long accepted = 0;
    forEachLine(bytes, [&](std::string_view line) {
        const std::optional<LogEntry> entry = parser.parse(line);
        if (!entry) return;
        ++accepted;
        require(isTrackedChannel(entry->channel), "a channel outside the table");
        require(entry->secondOfDay >= 0 && entry->secondOfDay < kSecondsPerDay,
                "a second outside the day");
        const CivilDate date = civilDate(entry->day);
        const int second = entry->secondOfDay;
        const LocalTime time{date.year,        date.month,  date.day, second / 3600,
                             second / 60 % 60, second % 60, 0,        0};
        const LogLine written = composeLogLine(entry->channel, time);
        require(std::string_view(written.bytes, kLogLineTextLength) == line,
                "read other than written");
    });
    return accepted;
}

void checkReadingsLines(std::string_view bytes) {
    forEachLine(bytes, [](std::string_view line) {
        const std::optional<Reading> reading = parseReadingRow(line);
        if (!reading) return;
        require(beginsReadingRow(line), "a row that does not begin as one");
        require(line.substr(0, reading->timeText.size()) == reading->timeText,
                "time not the row's own");
        valueTextOf(reading->valueField);
    });
}

std::string writeFile(std::string_view bytes) {
    static const std::string path = "/tmp/report_fuzz." + std::to_string(getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(),
            "input not written");
    std::fclose(file);
    return path;
}

}  // namespace

void checkReadingsRows(const std::string& path) {
    ReadingsRows rows(path);
    std::string_view row;
    while (rows.next(row)) {
        if (row.find('\n') != std::string_view::npos)
            require(parseReadingRow(row).has_value(), "a joined row that is none");
    }
}

void checkGzip(const std::string& path, int century) {
    try {
        const InputFile input{path, *fileFacts(path), true};
        RiseTally tally;
        YearTrack years{century};
        const FileStats stats = scanLog(input, years, DayRange{}, tally);
        require(stats.accepted + stats.rejected == stats.lines, "lines neither taken nor rejected");
        checkReadingsRows(path);
    } catch (const FileError&) {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int century = size % 100;
    // A step of the century (December 99 to January 00) can make a February
    // 29 of year 00 no date; the scan follows steps when it reads in one go.
    const long long accepted = checkLogLines(bytes, century, false);
    const long long acceptedStepping = checkLogLines(bytes, century, true);
    checkReadingsLines(bytes);

    const std::string path = writeFile(bytes);
    if (beginsAsGzip(bytes.data(), bytes.size())) {
        checkGzip(path, century);
        return 0;
    }
    const InputFile input{path, *fileFacts(path)};
    RiseTally tally;
    // One to four parts, each reader a buffer of its own.
    const LogScanShape shape{3, static_cast<long long>(1 + size / (1 + size % 4))};
    YearTrack years{century};
    const FileStats stats = scanLog(input, years, DayRange{}, tally, nullptr, shape);
    require(stats.accepted == accepted || stats.accepted == acceptedStepping,
            "the scan in parts took other lines than the parser");
    require(stats.accepted + stats.rejected == stats.lines, "lines neither taken nor rejected");

    checkReadingsRows(path);
    return 0;
}
