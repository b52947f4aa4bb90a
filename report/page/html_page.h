// The whole report as one self-contained HTML page.
#pragma once

#include <string>

#include "report/page/report_input.h"

namespace tessivane::report {

constexpr const char* kPageBeginning = "<!DOCTYPE html>";

std::string htmlPage(const ReportInput& input);

}  // namespace tessivane::report
