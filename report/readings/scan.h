// Reads the readings files, each once, into one series.
#pragma once

#include <vector>

#include "report/files/day_range.h"
#include "report/files/file_stats.h"
#include "report/files/input_file.h"
#include "report/readings/series.h"

namespace tessivane::report {

struct ReadingsResult {
    std::vector<FileStats> files;
    ReadingsSeries series;
    std::vector<int>
        offsets;  // the UTC offsets the readings carry, in seconds, in the order first seen
};

// Throws FileError if a file cannot be read. A row of a channel no device
// sends is not understood.
ReadingsResult scanReadings(const std::vector<InputFile>& files, const DayRange& days,
                            int mostSlices);

}  // namespace tessivane::report
