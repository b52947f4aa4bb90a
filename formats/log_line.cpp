/*
 * Writes log lines into a fixed buffer, each helper returning the position after its last
 * character, and turns the two-digit dates of read lines into day numbers. The inline parse calls
 * readDate only when a date's eight bytes differ from the last accepted ones, so the track, those
 * bytes and the day number must change together.
 */
#include "formats/log_line.h"

#include "formats/civil_date.h"

namespace tessivane {

namespace {

// Two digits of a number, the lower ones if it has more.
char* putTwoDigits(char* out, int number) {
    *out++ = static_cast<char>('0' + number / 10 % 10);
    *out++ = static_cast<char>('0' + number % 10);
    return out;
}

char* putThree(char* out, int first, int second, int third, char separator) {
    out = putTwoDigits(out, first);
    *out++ = separator;
    out = putTwoDigits(out, second);
    *out++ = separator;
    return putTwoDigits(out, third);
}

}  // namespace

LogLine composeLogLine(int channel, const LocalTime& time) {
    LogLine line;
    // 2 + 1 + 8 + 1 + 8 + 2 bytes fill the 22 exactly; no NUL follows.
    char* out = putTwoDigits(line.bytes, channel);
    *out++ = ' ';
    out = putThree(out, time.hour, time.minute, time.second, ':');
    *out++ = ' ';
    out = putThree(out, time.month, time.day, time.year % 100, '/');
    *out++ = '\r';
    *out = '\n';
    return line;
}

void formatLogTime(const LocalTime& time, char (&text)[9]) {
    *putThree(text, time.hour, time.minute, time.second, ':') = '\0';
}

// dateText is "mm/dd/yy", its digits and separators already checked.
bool LogLineParser::readDate(const char* dateText, std::uint64_t date) {
    const auto number = [dateText](int at) {
        return (dateText[at] - '0') * 10 + (dateText[at + 1] - '0');
    };
    const int year = number(6), month = number(0);
    // In century 19, 12/31/99 then 01/01/00 reads as 2000; without followsSteps_ it would be 1900.
    const bool step =
        followsSteps_ && track_.lastMonth == 12 && track_.lastYear == 99 && month == 1 && year == 0;
    const int century = track_.century + (step ? 1 : 0);
    const CivilDate civil{century * 100 + year, month, number(3)};
    // Returning before the assignments keeps a rejected date from moving the century.
    if (!isValidDate(civil)) return false;
    track_ = {century, month, year};
    lastDate_ = date;
    lastDay_ = dayNumber(civil);
    hasLastDate_ = true;
    return true;
}

}  // namespace tessivane
