/*
 * Joins the lines of a file into rows by counting quotes, reading one line ahead where a row is
 * left open.
 */
#include "readings_rows.h"

#include <algorithm>

#include "readings_parser.h"

namespace report {
namespace {

// An odd number of quotes leaves a quoted field open at the line's end.
bool leavesQuoteOpen(std::string_view text) { return std::count(text.begin(), text.end(), '"') % 2 == 1; }

}  // namespace

bool ReadingsRows::next(std::string_view& row) {
    std::string_view line;
    if (!nextLine(line)) return false;
    // Taken before any further line is joined, so it is the row's first line. For a held line it
    // is right as well, since nothing has been read after that line.
    lineNumber_ = lines_.lineNumber();
    if (!leavesQuoteOpen(line)) {
        row = line;
        return true;
    }
    // The copy is needed because line may be a view of held_, which the loop can overwrite.
    row_.assign(line);
    std::string_view more;
    // Ends when the quotes balance, when a new row begins or when the file ends. In the last two
    // cases the row goes out with its quote still open, and parseReadingRow rejects it.
    while (leavesQuoteOpen(row_) && nextLine(more)) {
        if (beginsReadingRow(more)) {
            held_.assign(more);
            holding_ = true;
            break;
        }
        row_ += '\n';
        row_ += more;
    }
    row = row_;
    return true;
}

bool ReadingsRows::nextLine(std::string_view& line) {
    if (!holding_) return lines_.next(line);
    holding_ = false;
    line = held_;
    return true;
}

}  // namespace report
