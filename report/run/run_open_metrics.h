// tessivane-report --openmetrics: the readings files' values as OpenMetrics
// for promtool, in place of the page.
#pragma once

#include <cstdio>

#include "report/run/report_options.h"

namespace tessivane::report {

// Writes options.openMetrics from options.readings; the summary goes to
// summary, what was left out to warnings. Throws FileError and UsageError as
// runReport does; false when the files held rows and none was understood.
bool runOpenMetrics(const ReportOptions& options, std::FILE* summary, std::FILE* warnings);

}  // namespace tessivane::report
