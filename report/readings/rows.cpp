#include "report/readings/rows.h"

#include <algorithm>

#include "formats/readings_row.h"

namespace tessivane::report {
namespace {

// The value's seven characters can hold seven line ends.
constexpr int kMostLinesJoined = kValueLength;

// An odd number of quotes leaves a quoted field open at the line's end.
bool leavesQuoteOpen(std::string_view text) {
    return std::count(text.begin(), text.end(), '"') % 2 == 1;
}

}  // namespace

bool ReadingsRows::next(std::string_view& row) {
    if (!nextLine(row_, lineNumber_)) return false;
    row = row_;
    if (!leavesQuoteOpen(row_) || !beginsReadingRow(row_)) return true;
    const std::size_t firstLineLength = row_.size();
    std::deque<std::pair<long long, std::string>> joined;
    std::pair<long long, std::string> more;
    while (leavesQuoteOpen(row_) && joined.size() < kMostLinesJoined &&
           nextLine(more.second, more.first)) {
        if (beginsReadingRow(more.second)) {
            held_.push_front(std::move(more));
            break;
        }
        row_ += '\n';
        row_ += more.second;
        joined.push_back(std::move(more));
    }
    if (!joined.empty() && !parseReadingRow(row_)) {
        // No row across lines: the first line alone, the others read again.
        row_.resize(firstLineLength);
        held_.insert(held_.begin(), joined.begin(), joined.end());
    }
    row = row_;
    return true;
}

bool ReadingsRows::nextLine(std::string& line, long long& number) {
    if (!held_.empty()) {
        line = std::move(held_.front().second);
        number = held_.front().first;
        held_.pop_front();
        return true;
    }
    std::string_view read;
    if (!lines_.next(read)) return false;
    line.assign(read);
    number = lines_.lineNumber();
    return true;
}

}  // namespace tessivane::report
