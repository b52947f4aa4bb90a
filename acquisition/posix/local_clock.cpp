/*
 * Formats the current local time as fixed-width texts for log lines and as one ISO string.
 */
#include "acquisition/posix/local_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tessivane {

ClockTexts LocalClock::now() {
    const time_t seconds = time(nullptr);
    tm local;
    localtime_r(&seconds, &local);
    ClockTexts texts;
    // The remainders keep each field to two digits, so the text and its NUL fill the 9 bytes
    // exactly.
    std::snprintf(texts.time, sizeof texts.time, "%02d:%02d:%02d", local.tm_hour % 100,
                  local.tm_min % 100, local.tm_sec % 100);
    std::snprintf(texts.date, sizeof texts.date, "%02d/%02d/%02d", (local.tm_mon + 1) % 100,
                  local.tm_mday % 100, local.tm_year % 100);
    return texts;
}

std::string isoLocalTimeNow() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    char text[40];
    // The sign is printed apart from the absolute offset: -30 minutes gives -00:30, where the hour
    // part alone, 0, would lose the minus.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ld%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, now.tv_nsec / 1000000, offsetMinutes < 0 ? '-' : '+',
                  std::labs(offsetMinutes) / 60, std::labs(offsetMinutes) % 60);
    return text;
}

}  // namespace tessivane
