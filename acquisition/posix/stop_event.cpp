#include "acquisition/stop_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace tessivane {

StopEvent::StopEvent() : native_(eventfd(0, EFD_CLOEXEC)) {}

StopEvent::~StopEvent() { close(native_); }

void StopEvent::request() {
    requested_ = true;
    const std::uint64_t one = 1;
    // The counter is never read, so it stays readable and wakes every waiter.
    (void)!write(native_, &one, sizeof one);
}

bool StopEvent::waitFor(int milliseconds) {
    pollfd event = {native_, POLLIN, 0};
    if (!requested_) poll(&event, 1, milliseconds);
    return requested_;
}

void StopEvent::waitUntilRequested() {
    while (!waitFor(-1)) {
    }
}

}  // namespace tessivane
