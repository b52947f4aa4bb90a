// Everything the page shows, as read from the files.
#pragma once

#include <string>
#include <vector>

#include "formats/log_line.h"
#include "report/files/day_range.h"
#include "report/files/file_stats.h"
#include "report/logs/rise_tally.h"
#include "report/readings/scan.h"

namespace tessivane::report {

struct ReportInput {
    std::vector<FileStats> logs;
    RiseTally tally;
    ReadingsResult readings{{}, ReadingsSeries(0), {}};
    bool readingsGiven = false;
    std::vector<std::string> repeated;  // files named again, read once
    int century = kDefaultCentury;
    DayRange days;
};

}  // namespace tessivane::report
