#include "tools/devsim/waiting.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace tessivane::devsim {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

volatile std::sig_atomic_t stopFlag = 0;
// The handler also writes to this pipe, so that a signal arriving just before a
// wait starts still ends that wait.
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    const int savedErrno = errno;
    stopFlag = 1;
    if (write(stopPipe[1], "", 1) < 0) {
        // The pipe is full, so a wakeup is pending already.
    }
    errno = savedErrno;
}

std::system_error systemError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

}  // namespace

void installStopHandlers() {
    if (pipe(stopPipe) != 0) throw systemError("pipe");
    for (const int fd : stopPipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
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
    pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {fd, events, 0}};
    for (;;) {
        throwIfStopRequested();
        timespec timeout{};
        if (deadlineNs) {
            const std::int64_t left = std::max<std::int64_t>(0, *deadlineNs - monotonicNowNs());
            timeout = {static_cast<time_t>(left / kNsPerSecond),
                       static_cast<long>(left % kNsPerSecond)};
        }
        // poll ignores the entry of a negative fd.
        const int ready = ppoll(fds, 2, deadlineNs ? &timeout : nullptr, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw systemError("ppoll");
        if (fds[0].revents != 0) throw StopRequested{};
        if (ready == 0) return 0;
        if (fds[1].revents != 0) return fds[1].revents;
    }
}

void sleepUntil(std::int64_t deadlineNs) { waitReady(-1, 0, deadlineNs); }

void waitForStop() {
    for (;;) waitReady(-1, 0, std::nullopt);
}

}  // namespace tessivane::devsim
