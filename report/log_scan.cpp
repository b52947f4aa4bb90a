#include "log_scan.h"

#include "csv_export.h"
#include "line_reader.h"

namespace report {
namespace {

constexpr std::size_t kLineBytes = kLogLineLength + 2;

// Takes the log entry: false if it is outside the days.
bool take(const LogEntry& entry, const DayRange& days, RiseTally& tally, CsvExport* csv) {
    if (!days.holds(entry.day)) return false;
    tally.add(entry);
    if (csv) csv->add(entry);
    return true;
}

// Takes whole log lines with their CR LF straight from the reader's buffer,
// up to the first other line. The parser checks every one of a line's
// characters, so no line end hides in it. Most lines go this way, without
// the search for the line end.
void takeWholeLines(LineReader& reader, LogLineParser& parser, const DayRange& days, RiseTally& tally,
                    CsvExport* csv, FileStats& stats) {
    const std::string_view buffered = reader.buffered();
    const char* begin = buffered.data();
    const char* end = begin + buffered.size();
    const char* next = begin;
    long long outside = 0;
    while (end - next >= static_cast<std::ptrdiff_t>(kLineBytes) && next[kLogLineLength] == '\r' &&
           next[kLogLineLength + 1] == '\n') {
        const std::optional<LogEntry> entry = parser.parse({next, kLogLineLength});
        if (!entry) break;
        if (!take(*entry, days, tally, csv)) ++outside;
        next += kLineBytes;
    }
    const long long lines = (next - begin) / static_cast<std::ptrdiff_t>(kLineBytes);
    reader.skipLines(next - begin, lines);
    stats.accepted += lines;
    stats.outsideDates += outside;
}

}  // namespace

FileStats scanLog(const std::string& path, int century, const DayRange& days, RiseTally& tally,
                  CsvExport* csv) {
    FileStats stats;
    stats.path = path;
    LineReader reader(path);
    LogLineParser parser(century);
    std::string_view line;
    for (;;) {
        takeWholeLines(reader, parser, days, tally, csv, stats);
        if (!reader.next(line)) break;
        const std::optional<LogEntry> entry = parser.parse(line);
        if (!entry) {
            stats.reject(reader.lineNumber());
            continue;
        }
        ++stats.accepted;
        if (!take(*entry, days, tally, csv)) ++stats.outsideDates;
    }
    stats.lines = reader.lineNumber();
    return stats;
}

}  // namespace report
