/*
 * Turns one reading of the local time into two texts, so time and date cannot straddle midnight.
 */
#include "acquisition/win32/local_clock.h"

#include <windows.h>

#include <cstdio>

namespace tessivane {

ClockTexts LocalClock::now() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    ClockTexts texts;
    std::snprintf(texts.time, sizeof texts.time, "%02u:%02u:%02u", local.wHour % 100u,
                  local.wMinute % 100u, local.wSecond % 100u);
    // Month first; the remainder keeps two digits, so 2024 becomes "24".
    std::snprintf(texts.date, sizeof texts.date, "%02u/%02u/%02u", local.wMonth % 100u,
                  local.wDay % 100u, local.wYear % 100u);
    return texts;
}

}  // namespace tessivane
