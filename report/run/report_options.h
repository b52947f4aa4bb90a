// What the command line asks for.
#pragma once

#include <string>
#include <vector>

#include "formats/log_line.h"
#include "report/files/day_range.h"

namespace tessivane::report {

struct ReportOptions {
    std::vector<std::string> logs;
    std::vector<std::string> readings;
    DayRange days;
    std::string output = "report.html";
    std::string csv;  // empty: none
    int century = kDefaultCentury;
    // --openmetrics: the readings' values to this file, and no page.
    std::string openMetrics;
    std::string device;                                       // empty: from each file's name
    std::vector<std::pair<std::string, std::string>> labels;  // added to each sample
};

}  // namespace tessivane::report
