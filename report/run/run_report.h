// Reads the files, writes the page (and the CSV), says what it did.
#pragma once

#include <cstdio>

#include "report/run/report_options.h"

namespace tessivane::report {

// The summary goes to summary, what the page cannot show to warnings.
// Throws FileError when a file cannot be read or written, UsageError when
// the options ask for what it will not do. False when the inputs held lines
// and none of them was understood: the page says so, but that is no report.
bool runReport(const ReportOptions& options, std::FILE* summary, std::FILE* warnings);

}  // namespace tessivane::report
