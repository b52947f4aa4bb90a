#include "acquisition/local_clock.h"

#include <windows.h>

namespace tessivane {

// The offset is the zone's bias in force now, which is what GetLocalTime
// applied to the same moment.
LocalTime LocalClock::now() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    TIME_ZONE_INFORMATION zone;
    const DWORD state = GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (state == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    if (state == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    return {local.wYear,   local.wMonth,  local.wDay,          local.wHour,
            local.wMinute, local.wSecond, local.wMilliseconds, static_cast<int>(-bias)};
}

}  // namespace tessivane
