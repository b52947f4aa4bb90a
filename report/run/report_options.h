// What the command line asks for.
#pragma once

#include <string>
#include <vector>

#include "report/run/day_range.h"
#include "formats/log_line.h"

namespace tessivane::report {

struct ReportOptions {
    std::vector<std::string> logs;
    std::vector<std::string> readings;
    DayRange days;
    std::string output = "report.html";
    std::string csv;  // empty: none
    int century = kDefaultCentury;
};

}  // namespace tessivane::report
