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

void CsvExport::add(const LogEntry& entry) {
    std::string time = isoDayTime(entry.day, entry.secondOfDay);
    time[10] = 'T';
    std::fprintf(file_, "%d,%s\r\n", entry.channel, time.c_str());
}

void CsvExport::close() {
    const bool failed = std::ferror(file_) != 0;
    const bool closeFailed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed || closeFailed) throw FileError("cannot write " + path_);
}

}  // namespace report
