#include "run_report.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

#include "csv_export.h"
#include "html_page.h"
#include "log_scan.h"
#include "report_error.h"

namespace report {
namespace {

// Enough to see a day's shape in a year of readings, and few enough to keep the page small.
constexpr int kReadingSlices = 720;
// Parts of a log smaller than this are not worth a thread of their own.
constexpr long long kBytesPerPart = 16 << 20;
constexpr int kMostParts = 8;

int partsFor(const std::string& path) {
    std::error_code error;
    const auto size = static_cast<long long>(std::filesystem::file_size(path, error));
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (error) return 1;  // the scan says why it cannot read the file
    return static_cast<int>(std::clamp<long long>(size / kBytesPerPart, 1, std::clamp(cores, 1, kMostParts)));
}

// The CSV takes the lines in the file's order, so a log for it is read in one piece.
FileStats scanOneLog(const std::string& path, const ReportOptions& options, RiseTally& tally, CsvExport* csv) {
    if (csv) return scanLog(path, options.century, options.days, tally, csv);
    return scanLogInParts(path, options.century, options.days, tally, partsFor(path));
}

void writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw FileError("cannot create " + path);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) throw FileError("cannot write " + path);
}

}  // namespace

void runReport(const ReportOptions& options, std::FILE* summary) {
    auto input = std::make_unique<ReportInput>();  // the tally is large for the stack
    input->century = options.century;
    input->days = options.days;
    input->readingsGiven = !options.readings.empty();
    std::unique_ptr<CsvExport> csv;
    if (!options.csv.empty()) csv = std::make_unique<CsvExport>(options.csv);
    long long accepted = 0, rejected = 0;
    for (const std::string& path : options.logs) {
        input->logs.push_back(scanOneLog(path, options, input->tally, csv.get()));
        accepted += input->logs.back().accepted;
        rejected += input->logs.back().rejected;
    }
    if (csv) csv->close();
    input->readings = scanReadings(options.readings, options.days, kReadingSlices);
    const std::string page = htmlPage(*input);
    writeFile(options.output, page);
    std::fprintf(summary, "%s: %lld log lines from %zu files, %lld lines not understood, %zu bytes\n",
                 options.output.c_str(), accepted, options.logs.size(), rejected, page.size());
}

}  // namespace report
