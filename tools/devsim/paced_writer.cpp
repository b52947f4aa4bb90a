#include "tools/devsim/paced_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "tools/devsim/waiting.h"

namespace tessivane::devsim {
namespace {

// 10 bits at 9600 baud: 1e10 / 9600 ns = 3125000 / 3 ns a byte.
constexpr std::int64_t kByteTimeNumerator = 3'125'000;
constexpr std::int64_t kByteTimeDenominator = 3;
// Lateness up to this is made up so the long-run rate stays exact; after a longer
// stall (a full pty, a script waiting on stdin) the line restarts instead of bursting.
constexpr std::int64_t kMaxLagNs = 20'000'000;
// At record pace the simulator wakes once a record, and a busy machine's late wakeup
// can pass a byte's allowance: up to a second late is made up, records then go out
// back to back.
constexpr std::int64_t kMaxRecordLagNs = 1'000'000'000;
// A master whose peer has closed reports POLLHUP rather than POLLOUT, so a full
// pty is retried at this interval until someone reads it again.
constexpr std::int64_t kRetryFullNs = 10'000'000;
constexpr std::int64_t kNsPerMs = 1'000'000;

}  // namespace

std::int64_t PacedWriter::send(std::string_view bytes) {
    if (pace_ == Pace::Fast) {
        writeAll(bytes.data(), bytes.size());
        return monotonicNowNs();
    }
    if (pace_ == Pace::Record) {
        sendWhole(bytes);
        return monotonicNowNs();
    }
    for (const char& byte : bytes) {
        const std::int64_t now = monotonicNowNs();
        catchUpOrRestart(now, kMaxLagNs);
        if (lineDeadline() > now) sleepUntil(lineDeadline());
        writeAll(&byte, 1);
        ++bytesSinceAnchor_;
    }
    return monotonicNowNs();
}

void PacedWriter::pause(std::uint32_t milliseconds) {
    const std::int64_t now = monotonicNowNs();
    const std::int64_t lineIdleFrom = pace_ == Pace::Fast ? now : std::max(now, lineDeadline());
    const std::int64_t end = lineIdleFrom + std::int64_t{milliseconds} * kNsPerMs;
    sleepUntil(end);
    restartLine(end);
}

std::int64_t PacedWriter::lineDeadline() const {
    return anchorNs_ +
           static_cast<std::int64_t>(bytesSinceAnchor_) * kByteTimeNumerator / kByteTimeDenominator;
}

void PacedWriter::catchUpOrRestart(std::int64_t now, std::int64_t maxLagNs) {
    if (now - lineDeadline() > maxLagNs) restartLine(now);
}

void PacedWriter::sendWhole(std::string_view bytes) {
    catchUpOrRestart(monotonicNowNs(), kMaxRecordLagNs);
    bytesSinceAnchor_ += bytes.size();
    sleepUntil(lineDeadline());
    writeAll(bytes.data(), bytes.size());
}

void PacedWriter::restartLine(std::int64_t atNs) {
    anchorNs_ = atNs;
    bytesSinceAnchor_ = 0;
}

void PacedWriter::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        throwIfStopRequested();
        const ssize_t written = write(fd_, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            throw std::system_error(errno, std::generic_category(), "write to the port");
        }
        if (!(waitReady(fd_, POLLOUT, std::nullopt) & POLLOUT)) {
            sleepUntil(monotonicNowNs() + kRetryFullNs);
        }
    }
}

}  // namespace tessivane::devsim
