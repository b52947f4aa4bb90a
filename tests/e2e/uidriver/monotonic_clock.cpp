#include "monotonic_clock.h"

#include <windows.h>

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
    const std::int64_t ticks = counter.QuadPart;
    // Split so that ticks * 1e9 cannot overflow.
    return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}

std::string readClock(const Arguments&) {
    return std::to_string(monotonicNs()) + ' ' + std::to_string(counterFrequency());
}
