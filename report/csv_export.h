// The log as CSV for spreadsheets: channel, then the local date-time in
// ISO 8601 (without a zone, as the log has none).
#pragma once

#include <cstdio>
#include <string>

#include "log_line_parser.h"

namespace report {

class CsvExport {
public:
    // Throws FileError if the file cannot be created.
    explicit CsvExport(const std::string& path);
    CsvExport(const CsvExport&) = delete;
    CsvExport& operator=(const CsvExport&) = delete;
    ~CsvExport();

    void add(const LogEntry& entry);
    // Throws FileError if not everything reached the file.
    void close();

private:
    std::string path_;
    std::FILE* file_;
    bool hasDay_ = false;
    int day_ = 0;
    std::string dayText_;
};

}  // namespace report
