#include "acquisition/posix/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "formats/record.h"

namespace tessivane {

namespace {

// A framed record: a read takes the bytes once this many are waiting, so a
// line at 9600 baud brings the reader back about once a record rather than
// once a byte.
constexpr int kWakeBytes = 1 + kRecordLength;
// How long a byte takes at 9600 baud 8N1 (ten bits), rounded up.
constexpr int kByteMicroseconds = 1042;

int bytesWaiting(int fd) {
    int waiting = 0;
    return ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : 0;
}

}  // namespace

SerialLine::~SerialLine() { closeLine(); }

LineSource::Opened SerialLine::open() {
    if (fd_ >= 0) return Opened::Yes;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Opened and read without blocking: a line without carrier cannot hold
    // the open, and no read keeps the reader from a stop (fill waits). A
    // line another program reads is left as it is set.
    openError_ = fd < 0 ? errno : takeExclusively(fd);
    if (openError_ == 0) openError_ = configure(fd);
    if (openError_ != 0) {
        if (fd >= 0) ::close(fd);
        return Opened::NotNow;
    }
    fd_ = fd;
    return Opened::Yes;
}

// Two readers of one line would split its bytes between them and both see
// torn records. Returns 0, ENOTTY for a file that is no terminal, or EBUSY
// when another program holds the line: it set the terminal's exclusive
// mode (which keeps others out, except root) or holds the lock on it that
// serial programs take.
int SerialLine::takeExclusively(int fd) {
    termios settings;
    // Drivers without terminal requests (random, loop) answer EINVAL.
    if (tcgetattr(fd, &settings) != 0) return errno == EINVAL ? ENOTTY : errno;
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) return EBUSY;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? EBUSY : errno;
    return ioctl(fd, TIOCEXCL) == 0 ? 0 : errno;
}

// 9600 baud, 8 data bits, no parity, one stop bit; raw input, no echo, no
// flow control. Returns 0 or the errno.
int SerialLine::configure(int fd) {
    termios settings;
    if (tcgetattr(fd, &settings) != 0) return errno;
    settings.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    return tcsetattr(fd, TCSANOW, &settings) == 0 ? 0 : errno;
}

int SerialLine::read(char* buffer, int count) {
    if (begin_ == end_) {
        const int filled = fill();
        if (filled <= 0) return filled;
    }
    const int n = std::min(count, end_ - begin_);
    std::memcpy(buffer, buffer_ + begin_, static_cast<size_t>(n));
    begin_ += n;
    return n;
}

// Waits for bytes and takes all that are there: once a framed record is
// in, or kTailMilliseconds after the last byte. Every wait is also a wait
// for the stop, which ends it at once (0 is returned), also while bytes
// trickle in. A hung-up terminal reads as end of file, a pseudo-terminal
// whose other end closed fails with EIO; either way the device is gone and
// the line is closed.
int SerialLine::fill() {
    if (fd_ < 0) return kGone;
    pollfd waits[] = {{fd_, POLLIN, 0}, {stop_.descriptor(), POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 || waits[1].revents != 0 || waits[0].revents == 0) return 0;
    if ((waits[0].revents & (POLLHUP | POLLERR)) == 0 && !gatherRecord()) return 0;
    const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
        begin_ = 0;
        end_ = static_cast<int>(n);
        return end_;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    closeLine();
    return kGone;
}

// Sleeps on the stop for as long as the bytes still missing from a framed
// record take at the line's rate, until they are in or the line has been
// quiet for kTailMilliseconds. Returns false once the stop is requested.
bool SerialLine::gatherRecord() {
    using Clock = std::chrono::steady_clock;
    int waiting = bytesWaiting(fd_);
    Clock::time_point lastByte = Clock::now();
    while (waiting < kWakeBytes) {
        const int missingMilliseconds = ((kWakeBytes - waiting) * kByteMicroseconds + 999) / 1000;
        pollfd stop = {stop_.descriptor(), POLLIN, 0};
        if (poll(&stop, 1, std::min(missingMilliseconds, kTailMilliseconds)) != 0) return false;
        const int now = bytesWaiting(fd_);
        if (now != waiting) {
            waiting = now;
            lastByte = Clock::now();
        } else if (Clock::now() - lastByte >= std::chrono::milliseconds(kTailMilliseconds)) {
            break;
        }
    }
    return true;
}

// Exclusive mode ends only with the terminal's last close: a terminal that
// others hold open too (a user's own) would stay closed to them.
void SerialLine::closeLine() {
    if (fd_ >= 0) ioctl(fd_, TIOCNXCL);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
}

}  // namespace tessivane
