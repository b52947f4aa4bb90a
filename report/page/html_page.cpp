/*
 * Joins the whole page into one string, with the styles in the head and the sections in reading
 * order. The scripts come last, so that they run when the sections and the readings data are
 * already in the document, kUplotScript before kPageScript.
 */
#include "report/page/html_page.h"

#include "report/page/assets.h"
#include "report/page/sections.h"

namespace tessivane::report {

std::string htmlPage(const ReportInput& input) {
    return std::string(kPageBeginning) +
           "\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>Tessivane report</title><style>" +
           kUplotStyle + kPageStyle + "</style></head><body><h1>Tessivane report</h1>" +
           noticesSection(input) + sourcesSection(input) + risesSection(input.tally) +
           channelsSection(input.tally) + readingsSection(input) + "<script>" + kUplotScript +
           "</script><script>" + kPageScript + "</script></body></html>\n";
}

}  // namespace tessivane::report
