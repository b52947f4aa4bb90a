// The rows of a readings file. A value text is whatever bytes the device
// sent, line feeds too, so a row can span lines inside its quotes: as many as
// its seven characters can hold. Lines are joined only behind a line that
// begins a row, and only when the joined text is a row; otherwise each line
// stands alone, so that a cut row or a stray quote takes no line with it.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "formats/log_line.h"
#include "formats/readings_row.h"
#include "report/files/day_range.h"
#include "report/files/file_stats.h"
#include "report/files/line_reader.h"

namespace tessivane::report {

class ReadingsRows {
public:
    // Throws FileError if the file cannot be opened.
    explicit ReadingsRows(const std::string& path) : lines_(path) {}

    // The next row, its line ends inside quotes kept as LF; false after the
    // last. The row stays valid until the next call.
    bool next(std::string_view& row);

    // The number of the row's first line, from 1.
    long long lineNumber() const { return lineNumber_; }
    // The lines read so far.
    long long lines() const { return lines_.lineNumber(); }

private:
    bool nextLine(std::string& line, long long& number);

    LineReader lines_;
    std::string row_;
    std::deque<std::pair<long long, std::string>> held_;  // lines read ahead, to be read again
    long long lineNumber_ = 0;
};

// A row with a channel that no record's two characters read as comes from
// no device.
inline bool fromAnyDevice(const Reading& reading) {
    return reading.channel >= kLowestParsedChannel && reading.channel <= kHighestParsedChannel;
}

// The reading's second of its local day, as written.
inline int localSecondOfDay(const Reading& reading) {
    constexpr long long kDay = 24 * 3600;
    const long long utcSeconds =
        reading.utcMilliseconds / 1000 - (reading.utcMilliseconds % 1000 < 0 ? 1 : 0);
    const long long local = (utcSeconds + reading.utcOffset) % kDay;
    return static_cast<int>(local < 0 ? local + kDay : local);
}

// Reads a readings file's rows once, the header line expected first: a row
// that is none, or of a channel no device sends, is not understood; take gets
// each reading inside the days. Throws FileError if the file cannot be read.
template <typename Take>
FileStats scanReadingRows(const std::string& path, const DayRange& days, Take take) {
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
        if (!days.holds(reading->localDay, localSecondOfDay(*reading))) {
            ++stats.outsideDates;
            continue;
        }
        take(*reading);
    }
    stats.lines = rows.lines();
    return stats;
}

}  // namespace tessivane::report
