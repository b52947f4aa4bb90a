// Reads the readings files in two passes: the first finds the time axis, the
// second fills the series along it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "day_range.h"
#include "file_stats.h"
#include "readings_series.h"

namespace report {

struct ReadingsResult {
    std::vector<FileStats> files;
    std::optional<ReadingsSeries> series;  // nothing without a single reading
};

// Throws FileError if a file cannot be read.
ReadingsResult scanReadings(const std::vector<std::string>& paths, const DayRange& days, int slices);

}  // namespace report
