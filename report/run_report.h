// Reads the files, writes the page (and the CSV), says what it did.
#pragma once

#include <cstdio>

#include "report_options.h"

namespace report {

// Throws FileError when a file cannot be read or written.
void runReport(const ReportOptions& options, std::FILE* summary);

}  // namespace report
