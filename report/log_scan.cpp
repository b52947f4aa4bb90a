#include "log_scan.h"

#include <exception>
#include <filesystem>
#include <thread>

#include "csv_export.h"
#include "line_reader.h"
#include "report_error.h"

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

FileStats scanPart(const std::string& path, long long begin, long long limit, int century,
                   const DayRange& days, RiseTally& tally, CsvExport* csv) {
    FileStats stats;
    stats.path = path;
    LineReader reader(path, begin, limit);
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

// Adds a later part's figures, its line numbers counted on from the earlier's.
void addPart(FileStats& total, const FileStats& part) {
    for (long long line : part.firstRejected) {
        if (total.firstRejected.size() < kRejectedLinesShown) total.firstRejected.push_back(total.lines + line);
    }
    total.lines += part.lines;
    total.accepted += part.accepted;
    total.outsideDates += part.outsideDates;
    total.rejected += part.rejected;
}

long long fileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) throw FileError("cannot read " + path + ": " + error.message());
    return static_cast<long long>(size);
}

}  // namespace

FileStats scanLog(const std::string& path, int century, const DayRange& days, RiseTally& tally,
                  CsvExport* csv) {
    return scanPart(path, 0, LLONG_MAX, century, days, tally, csv);
}

FileStats scanLogInParts(const std::string& path, int century, const DayRange& days, RiseTally& tally,
                         int parts) {
    const long long size = fileSize(path);
    std::vector<FileStats> stats(parts);
    std::vector<RiseTally> tallies(parts);
    std::vector<std::exception_ptr> errors(parts);
    std::vector<std::thread> threads;
    for (int part = 0; part < parts; ++part) {
        // The last part reads to the end, should the file have grown since.
        const long long begin = size * part / parts;
        const long long limit = part + 1 == parts ? LLONG_MAX : size * (part + 1) / parts;
        threads.emplace_back([&, part, begin, limit] {
            try {
                stats[part] = scanPart(path, begin, limit, century, days, tallies[part], nullptr);
            } catch (...) {
                errors[part] = std::current_exception();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
    FileStats total;
    total.path = path;
    for (int part = 0; part < parts; ++part) {
        addPart(total, stats[part]);
        tally.merge(tallies[part]);
    }
    return total;
}

}  // namespace report
