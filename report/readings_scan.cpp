#include "readings_scan.h"

#include <algorithm>

#include "line_reader.h"

namespace report {
namespace {

// Calls use for every row inside the days; the header line is expected first.
template <typename Use>
FileStats forEachReading(const std::string& path, const DayRange& days, Use use) {
    FileStats stats;
    stats.path = path;
    LineReader reader(path);
    std::string_view line;
    while (reader.next(line)) {
        if (reader.lineNumber() == 1 && isReadingsHeader(line)) continue;
        const std::optional<Reading> reading = parseReadingRow(line);
        if (!reading) {
            stats.reject(reader.lineNumber());
            continue;
        }
        ++stats.accepted;
        if (!days.holds(reading->localDay)) {
            ++stats.outsideDates;
            continue;
        }
        use(*reading);
    }
    stats.lines = reader.lineNumber();
    return stats;
}

}  // namespace

ReadingsResult scanReadings(const std::vector<std::string>& paths, const DayRange& days, int slices) {
    std::optional<long long> first, last;
    for (const std::string& path : paths) {
        forEachReading(path, days, [&](const Reading& reading) {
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
