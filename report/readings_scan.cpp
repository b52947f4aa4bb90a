/*
 * Reads each readings file twice through the same loop, forEachReading, which parses rows, keeps
 * the file's counts and hands on the rows inside the days. The first pass only finds the earliest
 * and latest time, since the series needs its axis before it can sort readings into slices. The
 * second pass fills the series and supplies the counts that are returned.
 */
#include "readings_scan.h"

#include <algorithm>

#include "readings_parser.h"
#include "readings_rows.h"

namespace report {
namespace {

// Calls use for every row inside the days; the header line is expected first.
template <typename Use>
FileStats forEachReading(const std::string& path, const DayRange& days, Use use) {
    FileStats stats;
    stats.path = path;
    ReadingsRows rows(path);
    std::string_view row;
    while (rows.next(row)) {
        // The header counts neither as accepted nor as rejected; the same text further down is
        // rejected as a row.
        if (rows.lineNumber() == 1 && isReadingsHeader(row)) continue;
        const std::optional<Reading> reading = parseReadingRow(row);
        if (!reading) {
            stats.reject(rows.lineNumber());
            continue;
        }
        // Counted before the day check, so accepted includes the rows that outsideDates counts.
        ++stats.accepted;
        if (!days.holds(reading->localDay)) {
            ++stats.outsideDates;
            continue;
        }
        use(*reading);
    }
    // Counts lines, not rows: a row that spans three lines adds three.
    stats.lines = rows.lines();
    return stats;
}

}  // namespace

ReadingsResult scanReadings(const std::vector<std::string>& paths, const DayRange& days, int slices) {
    std::optional<long long> first, last;
    for (const std::string& path : paths) {
        forEachReading(path, days, [&](const Reading& reading) {
            // value_or lets the first reading stand as its own minimum. Readings without a value
            // widen the axis too.
            first = std::min(first.value_or(reading.utcMilliseconds), reading.utcMilliseconds);
            last = std::max(last.value_or(reading.utcMilliseconds), reading.utcMilliseconds);
        });
    }
    ReadingsResult result;
    if (first) result.series.emplace(*first, *last, slices);
    for (const std::string& path : paths) {
        result.files.push_back(forEachReading(path, days, [&](const Reading& reading) {
            result.series->add(reading);
        }));
    }
    return result;
}

}  // namespace report
