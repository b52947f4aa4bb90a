// Time taken, for tests that bound how long a call blocks.
#pragma once

#include <chrono>

namespace tessivane {

using SteadyClock = std::chrono::steady_clock;

inline long millisecondsSince(SteadyClock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count());
}

}  // namespace tessivane
