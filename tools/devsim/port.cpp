#include "tools/devsim/port.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

#include "tools/devsim/usage_error.h"
#include "tools/devsim/waiting.h"

namespace tessivane::devsim {
namespace {

constexpr std::int64_t kPeerPollIntervalNs = 5'000'000;
constexpr std::int64_t kDrainLimitNs = 2'000'000'000;
// Bytes written to the master reach the slave's input queue asynchronously, so
// an empty queue counts only once it has stayed empty this long.
constexpr std::int64_t kDrainSettleNs = 20'000'000;
constexpr std::int64_t kDrainPollIntervalNs = 1'000'000;

std::system_error systemError(const std::string& what) {
    return std::system_error(errno, std::generic_category(), what);
}

// No echo, no line editing, no CR/LF mapping, no XON/XOFF: every byte passes as it is.
void makeRaw(int fd, const std::string& path) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) throw systemError("tcgetattr " + path);
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) throw systemError("tcsetattr " + path);
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

class ScopedFd {
public:
    explicit ScopedFd(int fd) : fd_(fd) {}
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ~ScopedFd() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Port Port::openPty() {
    Port port(posix_openpt(O_RDWR | O_NOCTTY), true);
    if (port.fd_ < 0) throw systemError("posix_openpt");
    if (grantpt(port.fd_) != 0 || unlockpt(port.fd_) != 0) throw systemError("grantpt/unlockpt");
    const char* slave = ptsname(port.fd_);
    if (!slave) throw systemError("ptsname");
    port.path_ = slave;
    // Linux keeps one set of terminal settings for the pair, the slave's; setting
    // them through the master makes the slave raw before the peer opens it.
    makeRaw(port.fd_, port.path_);
    setNonBlocking(port.fd_);
    // A new master reports POLLHUP for a closed slave only once the slave has been
    // opened and closed; doing that here lets waitForPeer see when a peer opens it.
    const ScopedFd probe(open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK));
    if (probe.get() < 0) throw systemError("open " + port.path_);
    return port;
}

Port Port::openTty(const std::string& path) {
    Port port(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK), false);
    if (port.fd_ < 0) throw UsageError("--tty: cannot open " + path + ": " + std::strerror(errno));
    if (!isatty(port.fd_)) throw UsageError("--tty: " + path + " is not a terminal");
    port.path_ = path;
    makeRaw(port.fd_, path);
    return port;
}

Port::Port(Port&& other) noexcept
    : fd_(other.fd_), ownPty_(other.ownPty_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

Port::~Port() {
    if (fd_ >= 0) close(fd_);
}

bool Port::peerHasOpened() const {
    pollfd master{fd_, 0, 0};
    return poll(&master, 1, 0) >= 0 && !(master.revents & POLLHUP);
}

void Port::waitForPeer(std::optional<double> timeoutSeconds) const {
    const std::int64_t start = monotonicNowNs();
    while (!peerHasOpened()) {
        const std::int64_t now = monotonicNowNs();
        if (timeoutSeconds && now - start >= *timeoutSeconds * 1e9) {
            std::ostringstream message;
            message << "no process opened " << path_ << " within " << *timeoutSeconds
                    << " s (--wait-open-timeout)";
            throw std::runtime_error(message.str());
        }
        sleepUntil(now + kPeerPollIntervalNs);
    }
}

void Port::drainAndClose() {
    if (ownPty_) {
        waitUntilPeerHasRead();
    } else {
        while (tcdrain(fd_) != 0 && errno == EINTR) throwIfStopRequested();
    }
    close(fd_);
    fd_ = -1;
}

// Closing a master discards what its slave has not read yet (Linux flushes a
// hung-up terminal), which a real line would have delivered: watch the slave's
// input queue, without reading it, until the peer has taken everything.
void Port::waitUntilPeerHasRead() const {
    if (!peerHasOpened()) return;
    const ScopedFd slave(open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK));
    if (slave.get() < 0) return;
    const std::int64_t deadline = monotonicNowNs() + kDrainLimitNs;
    std::int64_t emptySince = monotonicNowNs();
    for (;;) {
        int queued = 0;
        if (ioctl(slave.get(), FIONREAD, &queued) != 0) return;
        const std::int64_t now = monotonicNowNs();
        if (queued > 0) emptySince = now;
        if (now - emptySince >= kDrainSettleNs || now >= deadline) return;
        sleepUntil(now + kDrainPollIntervalNs);
    }
}

PortLink::PortLink(const std::string& target, const std::string& linkPath) : linkPath_(linkPath) {
    struct stat existing {};
    // A link left behind by an earlier run that was killed is replaced.
    if (lstat(linkPath.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
        unlink(linkPath.c_str());
    }
    if (symlink(target.c_str(), linkPath.c_str()) != 0) {
        throw UsageError("--link: cannot make " + linkPath + ": " + std::strerror(errno));
    }
}

PortLink::~PortLink() { unlink(linkPath_.c_str()); }

}  // namespace tessivane::devsim
