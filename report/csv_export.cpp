/*
 * Writes log entries as CSV rows through a C stream, the header first on opening. No write is
 * checked as it happens; close() asks the stream for its error state once, so only that call
 * reports a failed write.
 */
#include "csv_export.h"

#include "civil_date.h"
#include "report_error.h"

namespace report {

CsvExport::CsvExport(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw FileError("cannot create " + path);
    std::fputs("channel,time\r\n", file_);
}

CsvExport::~CsvExport() {
    if (file_) std::fclose(file_);
}

// The day's text is kept: a log holds thousands of lines a day.
void CsvExport::add(const LogEntry& entry) {
    if (!hasDay_ || entry.day != day_) {
        day_ = entry.day;
        dayText_ = isoDay(entry.day);
        hasDay_ = true;
    }
    const int second = entry.secondOfDay;
    char row[64];
    const int length = std::snprintf(row, sizeof row, "%d,%sT%02d:%02d:%02d\r\n", entry.channel, dayText_.c_str(),
                                     second / 3600, second / 60 % 60, second % 60);
    std::fwrite(row, 1, static_cast<std::size_t>(length), file_);
}

void CsvExport::close() {
    const bool failed = std::ferror(file_) != 0;
    const bool closeFailed = std::fclose(file_) != 0;
    // Cleared before the throw, so that the destructor does not close the stream again.
    file_ = nullptr;
    if (failed || closeFailed) throw FileError("cannot write " + path_);
}

}  // namespace report
