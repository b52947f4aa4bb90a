#include "acquisition/win32/local_clock.h"

#include <windows.h>

namespace tessivane {

namespace {

long long hundredsOfNanoseconds(const FILETIME& time) {
    return static_cast<long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

}  // namespace

// One instant turned local with the bias in force now, as GetLocalTime
// does, so that the fields and the offset belong together.
LocalTime LocalClock::now() {
    FILETIME utc, local;
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    SYSTEMTIME fields;
    FileTimeToSystemTime(&local, &fields);
    constexpr long long kPerMinute = 60LL * 10000000;
    const long long offset = hundredsOfNanoseconds(local) - hundredsOfNanoseconds(utc);
    return {fields.wYear,   fields.wMonth,  fields.wDay,          fields.wHour,
            fields.wMinute, fields.wSecond, fields.wMilliseconds, static_cast<int>(offset / kPerMinute)};
}

}  // namespace tessivane
