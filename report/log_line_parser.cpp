#include "log_line_parser.h"

#include "civil_date.h"

namespace report {

// dateText is "mm/dd/yy", its digits and separators already checked.
bool LogLineParser::readDate(const char* dateText, std::uint64_t date) {
    const auto number = [dateText](int at) { return (dateText[at] - '0') * 10 + (dateText[at + 1] - '0'); };
    const CivilDate civil{century_ * 100 + number(6), number(0), number(3)};
    if (!isValidDate(civil)) return false;
    lastDate_ = date;
    lastDay_ = dayNumber(civil);
    hasLastDate_ = true;
    return true;
}

}  // namespace report
