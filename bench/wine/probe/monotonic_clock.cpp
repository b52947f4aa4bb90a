/*
 * Scales the performance counter to nanoseconds, and answers clock requests one at a time, so that
 * a reading is taken after the line asking for it arrived.
 */
#include "monotonic_clock.h"

#include <windows.h>

#include <cstdio>

namespace {

std::int64_t counterFrequency() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<std::int64_t>(value.QuadPart);
    }();
    return frequency;
}

}  // namespace

std::int64_t monotonicNs() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const std::int64_t frequency = counterFrequency();
    // With a frequency of 10000000 and 25000001 ticks, the whole seconds give 2000000000 and the
    // remaining 5000001 ticks give 500000100.
    const std::int64_t ticks = counter.QuadPart;
    // Split so that ticks * 1e9 cannot overflow.
    return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}

int answerClockReadings() {
    std::printf("frequency %lld\n", static_cast<long long>(counterFrequency()));
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        std::printf("%lld\n", static_cast<long long>(monotonicNs()));
        std::fflush(stdout);
    }
    return 0;
}
