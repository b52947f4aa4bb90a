// The log as CSV for spreadsheets: channel, then the local date-time in
// ISO 8601 (without a zone, as the log has none). Parts of the log are
// formatted side by side into CsvRows and written in the log's order.
#pragma once

#include <string>

#include "formats/log_line.h"
#include "report/files/output_file.h"

namespace tessivane::report {

constexpr const char* kCsvHeader = "channel,time\r\n";

// Rows formatted into memory.
class CsvRows {
public:
    void add(const LogEntry& entry);
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }
    // Room for the rows of this many bytes of log, so that the text is not
    // copied as it grows: a row is at most two bytes longer than its line.
    void reserve(std::size_t logBytes) { text_.reserve(logBytes + logBytes / 10 + 64); }
    // Gives the memory back, for rows that have been written.
    void release() { std::string().swap(text_); }

private:
    std::string text_;
    // A log holds thousands of lines a day: the day's text is kept.
    bool hasDay_ = false;
    int day_ = 0;
    std::string dayText_;  // "YYYY-MM-DDT"
};

class CsvExport {
public:
    // Writes the header; throws FileError if the file cannot be created.
    explicit CsvExport(const std::string& path);

    void write(const CsvRows& rows) { file_.write(rows.text()); }
    // Throws FileError if not everything reached the file.
    void commit() { file_.commit(); }

private:
    OutputFile file_;
};

}  // namespace tessivane::report
