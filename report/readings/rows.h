// The rows of a readings file. A value text is whatever bytes the device
// sent, line feeds too, so a row can span lines inside its quotes: as many as
// its seven characters can hold. Lines are joined only behind a line that
// begins a row, and only when the joined text is a row; otherwise each line
// stands alone, so that a cut row or a stray quote takes no line with it.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "report/files/line_reader.h"

namespace tessivane::report {

class ReadingsRows {
public:
    // Throws FileError if the file cannot be opened.
    explicit ReadingsRows(const std::string& path) : lines_(path) {}

    // The next row, its line ends inside quotes kept as LF; false after the
    // last. The row stays valid until the next call.
    bool next(std::string_view& row);

    // The number of the row's first line, from 1.
    long long lineNumber() const { return lineNumber_; }
    // The lines read so far.
    long long lines() const { return lines_.lineNumber(); }

private:
    bool nextLine(std::string& line, long long& number);

    LineReader lines_;
    std::string row_;
    std::deque<std::pair<long long, std::string>> held_;  // lines read ahead, to be read again
    long long lineNumber_ = 0;
};

}  // namespace tessivane::report
