#include "acquisition/local_clock.h"

#include <ctime>

namespace tessivane {

// Follows a change of the system's zone (/etc/localtime) at once, as a
// command started afresh would, without a restart.
LocalTime LocalClock::now() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // localtime_r takes the zone as it was last read; tzset reads it again
    // when /etc/localtime changed (one stat when it did not).
    tzset();
    tm local;
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000),
            static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace tessivane
