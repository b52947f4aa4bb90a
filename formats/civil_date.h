// Calendar days as plain numbers, so that dates compare and subtract without
// any time-zone machinery: day 0 is 1970-01-01 of the proleptic Gregorian
// calendar, and the clock times beside them are wall-clock times as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessivane {

struct CivilDate {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

bool isValidDate(const CivilDate& date);
int dayNumber(const CivilDate& date);
CivilDate civilDate(int dayNumber);

// "YYYY-MM-DD"; nothing when the text is not exactly that or not a real day.
std::optional<int> parseIsoDay(std::string_view text);

// The number that text[from, from + count) writes in plain digits, or -1.
int digitsValue(std::string_view text, std::size_t from, std::size_t count);

std::string isoDay(int dayNumber);
// "YYYY-MM-DD hh:mm:ss" for a day and a second of that day.
std::string isoDayTime(int dayNumber, int secondOfDay);

constexpr int kSecondsPerDay = 86400;

}  // namespace tessivane
