/*
 * Gathers logs and readings into one ReportInput, renders it as a page held in memory and writes
 * that out. The logs are scanned one after another, because they share the year track, the tally
 * and the optional CSV. The file plan comes before any output is opened, so a refused name costs
 * no file. Warnings and the summary are printed after the page is committed, and so tell of work
 * that was finished.
 */
#include "report/run/run_report.h"

#include <memory>

#include "formats/civil_date.h"
#include "report/files/report_error.h"
#include "report/logs/csv_export.h"
#include "report/logs/scan.h"
#include "report/page/html_page.h"
#include "report/page/notices.h"
#include "report/page/text.h"
#include "report/run/file_plan.h"

namespace tessivane::report {
namespace {

// Enough to see a day's shape in a year of readings, and few enough to keep the page small.
constexpr int kReadingSlices = 720;

// The pointer to member picks which counter to add up, so one loop serves accepted and rejected
// alike; no files give 0.
long long total(const std::vector<FileStats>& files, long long FileStats::*field) {
    long long sum = 0;
    for (const FileStats& file : files) sum += file.*field;
    return sum;
}

}  // namespace

bool runReport(const ReportOptions& options, std::FILE* summary, std::FILE* warnings) {
    if (options.days.backwards()) {
        throw UsageError("--from " + options.days.fromText() + " is after --to " +
                         options.days.toText());
    }
    const FilePlan plan = planFiles(options);
    auto input = std::make_unique<ReportInput>();  // the tally is large for the stack
    input->century = options.century;
    input->days = options.days;
    input->readingsGiven = !options.readings.empty();
    input->repeated = plan.repeated;
    std::unique_ptr<CsvExport> csv;
    // Stays null when no CSV is asked for. scanLog is then handed a null pointer, and defaultShape
    // is told which of the two cases it is.
    if (!options.csv.empty()) csv = std::make_unique<CsvExport>(options.csv);
    const LogScanShape shape = defaultShape(csv != nullptr);
    YearTrack years{options.century};  // read on across the logs, in the order named
    for (const InputFile& log : plan.logs) {
        input->logs.push_back(scanLog(log, years, options.days, input->tally, csv.get(), shape));
    }
    // Comes after the last log, since each scan may still add to the CSV. An exception from the
    // readings or the page below is too late to hold the CSV back.
    if (csv) csv->commit();
    input->readings = scanReadings(plan.readings, options.days, kReadingSlices);
    const std::string page = htmlPage(*input);
    OutputFile output(options.output);
    output.write(page);
    output.commit();
    for (const std::string& notice : pageNotices(*input)) {
        std::fprintf(warnings, "tessivane-report: %s\n", notice.c_str());
    }
    const std::vector<FileStats>& readings = input->readings.files;
    const long long logLines = total(input->logs, &FileStats::accepted);
    const long long readingsRows = total(readings, &FileStats::accepted);
    const long long rejected =
        total(input->logs, &FileStats::rejected) + total(readings, &FileStats::rejected);
    const auto plain = [](unsigned long long count, const char* one, const char* many) {
        return counted(count, one, many, Digits::plain);
    };
    const std::string text = options.output + ": " + plain(logLines, "log line", "log lines") +
                             " from " + plain(plan.logs.size(), "file", "files") + ", " +
                             plain(readingsRows, "readings row", "readings rows") + " from " +
                             plain(readings.size(), "file", "files") + ", " +
                             plain(rejected, "line not understood", "lines not understood") + ", " +
                             plain(page.size(), "byte", "bytes");
    std::fprintf(summary, "%s\n", text.c_str());
    const long long understood = logLines + readingsRows;
    // One understood line from either kind of file is enough: 0 log lines and 1 readings row with
    // 40 rejected gives true, 0 and 0 with 40 rejected gives false.
    return understood > 0 || rejected == 0;
}

}  // namespace tessivane::report
