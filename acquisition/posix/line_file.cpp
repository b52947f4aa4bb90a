#include "acquisition/line_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessivane {

FileResult LineFile::open(const char* path) {
    close();
    // Without blocking, also for writes: a pipe that nobody reads would
    // hold the open, and one whose reader stalled each write, and with them
    // the program, for ever. A regular file never blocks anyway.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return {static_cast<unsigned long>(errno)};
    // An advisory lock: a second writer of ours is refused (EBUSY, where
    // the lock's own EWOULDBLOCK would read as a full pipe), readers (tail
    // -f, a spreadsheet) are not.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return {static_cast<unsigned long>(error)};
    }
    native_ = fd;
    return {};
}

// A pipe takes up to PIPE_BUF bytes whole or, while full, not at all
// (EAGAIN); a line is far shorter.
FileResult LineFile::write(const char* bytes, std::size_t count) {
    const ssize_t written = ::write(native_, bytes, count);
    if (written == static_cast<ssize_t>(count)) return {};
    if (written < 0) return {static_cast<unsigned long>(errno)};
    // Appending leaves the offset at the end of what was written. Should
    // the cut fail too, the short write is still the failure to report.
    const off_t end = lseek(native_, 0, SEEK_CUR);
    if (end >= written) (void)!ftruncate(native_, end - written);
    return {ENOSPC};
}

void LineFile::close() {
    if (native_ != kClosed) ::close(native_);
    native_ = kClosed;
}

LineFile::Status LineFile::status() const {
    struct stat status;
    if (fstat(native_, &status) != 0) return {{static_cast<unsigned long>(errno)}};
    return {{}, S_ISREG(status.st_mode) != 0, status.st_size == 0};
}

bool LineFile::isNamedBy(const char* path) const {
    struct stat named, open;
    return stat(path, &named) == 0 && fstat(native_, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

}  // namespace tessivane
