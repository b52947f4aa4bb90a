#include "report/readings/scan.h"

#include <algorithm>

#include "formats/log_line.h"
#include "formats/readings_row.h"
#include "report/readings/rows.h"

namespace tessivane::report {
namespace {

// A row with a channel that no record's two characters read as comes from
// no device.
bool fromAnyDevice(const Reading& reading) {
    return reading.channel >= kLowestParsedChannel && reading.channel <= kHighestParsedChannel;
}

// Adds every row inside the days; the header line is expected first.
FileStats scanFile(const std::string& path, const DayRange& days, ReadingsResult& result) {
    FileStats stats;
    stats.path = path;
    ReadingsRows rows(path);
    std::string_view row;
    while (rows.next(row)) {
        if (rows.lineNumber() == 1 && isReadingsHeader(row)) continue;
        const std::optional<Reading> reading = parseReadingRow(row);
        if (!reading || !fromAnyDevice(*reading)) {
            if (rows.lineNumber() == 1) stats.otherKind = LogLineParser().parse(row).has_value();
            stats.reject(rows.lineNumber());
            continue;
        }
        ++stats.accepted;
        if (!days.holds(reading->localDay)) {
            ++stats.outsideDates;
            continue;
        }
        if (std::find(result.offsets.begin(), result.offsets.end(), reading->utcOffset) ==
            result.offsets.end()) {
            result.offsets.push_back(reading->utcOffset);
        }
        if (reading->value) result.series.add(*reading);
    }
    stats.lines = rows.lines();
    return stats;
}

}  // namespace

ReadingsResult scanReadings(const std::vector<InputFile>& files, const DayRange& days,
                            int mostSlices) {
    ReadingsResult result{{}, ReadingsSeries(mostSlices), {}};
    for (const InputFile& file : files) result.files.push_back(scanFile(file.path, days, result));
    return result;
}

}  // namespace tessivane::report
