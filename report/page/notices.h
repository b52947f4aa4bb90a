// What the page cannot show as asked, or shows with a caveat: said once at
// its top and on standard error.
#pragma once

#include <string>
#include <vector>

#include "report/page/report_input.h"

namespace tessivane::report {

// Plain text, one sentence each.
std::vector<std::string> pageNotices(const ReportInput& input);

}  // namespace tessivane::report
