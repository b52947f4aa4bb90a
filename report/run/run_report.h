// Reads the files, writes the page (and the CSV), says what it did.
#pragma once

#include <cstdio>

#include "report/run/report_options.h"

namespace tessivane::report {

// The summary goes to summary, what the page cannot show to warnings.
// Throws FileError when a file cannot be read or written, UsageError when
// the options ask for what it will not do.
void runReport(const ReportOptions& options, std::FILE* summary, std::FILE* warnings);

}  // namespace tessivane::report
