/*
 * Collects the readings of all files into a single ReadingsResult. scanReadings goes through the
 * files in the order given, and scanFile adds each one's rows to the shared series and offsets.
 */
#include "report/readings/scan.h"

#include <algorithm>

#include "report/readings/rows.h"

namespace tessivane::report {
namespace {

// Adds every row inside the days.
FileStats scanFile(const std::string& path, const DayRange& days, ReadingsResult& result) {
    return scanReadingRows(path, days, [&result](const Reading& reading) {
        // Rows without a value count here too. A linear search keeps the order first seen.
        if (std::find(result.offsets.begin(), result.offsets.end(), reading.utcOffset) ==
            result.offsets.end()) {
            result.offsets.push_back(reading.utcOffset);
        }
        // ReadingsSeries::add reads the value unchecked, so rows without one must stop here.
        if (reading.value) result.series.add(reading);
    });
}

}  // namespace

ReadingsResult scanReadings(const std::vector<InputFile>& files, const DayRange& days,
                            int mostSlices) {
    ReadingsResult result{{}, ReadingsSeries(mostSlices), {}};
    for (const InputFile& file : files) result.files.push_back(scanFile(file.path, days, result));
    return result;
}

}  // namespace tessivane::report
