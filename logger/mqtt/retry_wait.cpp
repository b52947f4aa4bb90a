/*
 * Yields waits of 1, 2, 4, 8, 8... seconds until connected() restarts the row.
 */
#include "logger/mqtt/retry_wait.h"

#include <algorithm>

namespace tessivane {

std::chrono::milliseconds RetryWait::afterFailure() {
    const std::chrono::milliseconds wait = next_;
    next_ = std::min(2 * next_, kLast);
    return wait;
}

void RetryWait::connected() { next_ = kFirst; }

}  // namespace tessivane
