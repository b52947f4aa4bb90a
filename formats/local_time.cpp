/*
 * Takes the date as whole days and subtracts the offset to reach UTC: 01:00 at +60 becomes 00:00
 * UTC.
 */
#include "formats/local_time.h"

#include "formats/civil_date.h"

namespace tessivane {

long long unixMilliseconds(const LocalTime& time) {
    const long long seconds =
        static_cast<long long>(dayNumber({time.year, time.month, time.day})) * kSecondsPerDay +
        time.hour * 3600 + time.minute * 60 + time.second - time.utcOffsetMinutes * 60;
    return seconds * 1000 + time.millisecond;
}

}  // namespace tessivane
