#include "tools/devsim/waiting.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace tessivane::devsim {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

volatile std::sig_atomic_t stopFlag = 0;
// SIGTERM and SIGINT stay blocked but inside a wait, which lets them through
// atomically: a stop that arrives just before a wait still ends it, and a wait
// watches no descriptor of its own (at record pace the one wait a record is
// most of what the simulator does).
sigset_t waitMask;

void onStopSignal(int) { stopFlag = 1; }

std::system_error systemError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

}  // namespace

void installStopHandlers() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    if (sigprocmask(SIG_BLOCK, &stopSignals, &waitMask) != 0) throw systemError("sigprocmask");
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void throwIfStopRequested() {
    if (stopFlag) throw StopRequested{};
}

std::int64_t monotonicNowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * kNsPerSecond + now.tv_nsec;
}

short waitReady(int fd, short events, std::optional<std::int64_t> deadlineNs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        throwIfStopRequested();
        timespec timeout{};
        if (deadlineNs) {
            const std::int64_t left = std::max<std::int64_t>(0, *deadlineNs - monotonicNowNs());
            timeout = {static_cast<time_t>(left / kNsPerSecond),
                       static_cast<long>(left % kNsPerSecond)};
        }
        const int ready = ppoll(&entry, fd < 0 ? 0 : 1, deadlineNs ? &timeout : nullptr, &waitMask);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw systemError("ppoll");
        if (ready == 0) return 0;
        return entry.revents;
    }
}

void sleepUntil(std::int64_t deadlineNs) { waitReady(-1, 0, deadlineNs); }

void waitForStop() {
    // There is no deadline and no descriptor, so only an exception leaves this loop.
    for (;;) waitReady(-1, 0, std::nullopt);
}

}  // namespace tessivane::devsim
