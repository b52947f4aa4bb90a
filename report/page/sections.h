// The page's sections, each as HTML.
#pragma once

#include <string>

#include "report/page/report_input.h"

namespace tessivane::report {

std::string risesSection(const RiseTally& tally);
std::string channelsSection(const RiseTally& tally);
std::string readingsSection(const ReportInput& input);
std::string sourcesSection(const ReportInput& input);
// The statement of time and the notices, for the page's top.
std::string noticesSection(const ReportInput& input);

}  // namespace tessivane::report
