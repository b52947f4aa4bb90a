// The rows of a readings file. A value text is whatever bytes the device
// sent, line feeds too, so a row can span lines inside its quotes; a line that
// begins a row of its own ends the one before, so a cut row never takes the
// next one with it.
#pragma once

#include <string>
#include <string_view>

#include "line_reader.h"

namespace report {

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
    bool nextLine(std::string_view& line);

    LineReader lines_;
    std::string row_;
    std::string held_;  // a line read ahead that begins the next row
    bool holding_ = false;
    long long lineNumber_ = 0;
};

}  // namespace report
