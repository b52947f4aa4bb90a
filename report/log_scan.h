// Reads one event log into the tally, line by line.
#pragma once

#include <string>

#include "day_range.h"
#include "file_stats.h"
#include "log_line_parser.h"
#include "rise_tally.h"

namespace report {

class CsvExport;

// Throws FileError if the file cannot be read. csv, when given, receives
// every log line inside the days, in the file's order.
FileStats scanLog(const std::string& path, int century, const DayRange& days, RiseTally& tally,
                  CsvExport* csv = nullptr);

// The same, with the file cut into parts that are read side by side, one
// thread each; the figures are those of scanLog.
FileStats scanLogInParts(const std::string& path, int century, const DayRange& days, RiseTally& tally,
                         int parts);

}  // namespace report
