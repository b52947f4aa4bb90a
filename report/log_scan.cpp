#include "log_scan.h"

#include "csv_export.h"
#include "line_reader.h"

namespace report {

FileStats scanLog(const std::string& path, int century, const DayRange& days, RiseTally& tally,
                  CsvExport* csv) {
    FileStats stats;
    stats.path = path;
    LineReader reader(path);
    LogLineParser parser(century);
    std::string_view line;
    while (reader.next(line)) {
        const std::optional<LogEntry> entry = parser.parse(line);
        if (!entry) {
            stats.reject(reader.lineNumber());
            continue;
        }
        ++stats.accepted;
        if (!days.holds(entry->day)) {
            ++stats.outsideDates;
            continue;
        }
        tally.add(*entry);
        if (csv) csv->add(*entry);
    }
    stats.lines = reader.lineNumber();
    return stats;
}

}  // namespace report
