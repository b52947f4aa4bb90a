// One reading of the local wall clock: what a record's log line and its
// readings row are both written from, so that the two never disagree.
#pragma once

namespace tessivane {

struct LocalTime {
    int year;    // e.g. 2004
    int month;   // 1 to 12
    int day;     // 1 to 31
    int hour;    // 0 to 23
    int minute;  // 0 to 59
    int second;  // 0 to 60 (a leap second)
    int millisecond;
    int utcOffsetMinutes;  // east of Greenwich positive: +60 in Paris in winter
};

// The local time, with its offset, as milliseconds since 1970 UTC.
long long unixMilliseconds(const LocalTime& time);

}  // namespace tessivane
