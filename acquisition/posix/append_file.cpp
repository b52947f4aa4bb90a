#include "acquisition/posix/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessivane {

namespace {

// A file removed or replaced is seen this soon; the look costs two system
// calls, too many for every line at line rate.
constexpr std::chrono::seconds kLookInterval{1};

}  // namespace

AppendFile::~AppendFile() {
    if (fd_ >= 0) close(fd_);
}

FileResult AppendFile::open(const std::string& header) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    error_ = 0;
    header_ = header;
    return openLocked();
}

FileResult AppendFile::openLocked() {
    // Without blocking: a pipe that nobody reads would hold the open, and
    // with it the program, for ever. Writes block as usual.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return fail(errno);
    fd_ = fd;
    if (fcntl(fd, F_SETFL, O_APPEND) != 0) return fail(errno);
    // An advisory lock: a second writer of ours is refused, readers (tail
    // -f, a spreadsheet) are not.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno);
    lastLook_ = Clock::now();
    return headerIfEmpty(true);
}

FileResult AppendFile::append(const char* bytes, size_t count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (error_ != 0) return {static_cast<unsigned long>(error_.load())};
    if (fd_ < 0) return {EBADF};
    if (Clock::now() - lastLook_ >= kLookInterval) {
        lastLook_ = Clock::now();
        if (!pathNamesOpenFile()) {
            close(fd_);
            fd_ = -1;
            const FileResult opened = openLocked();
            if (!opened) return opened;
            replaced_ = true;
        }
    }
    const FileResult header = headerIfEmpty(false);
    return header ? writeWhole(bytes, count) : header;
}

// Lines written to a file that was removed, or whose name now leads to
// another file, reach nobody.
bool AppendFile::pathNamesOpenFile() const {
    struct stat named, open;
    return stat(path_.c_str(), &named) == 0 && fstat(fd_, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A pipe is always empty: it gets its header once, when it is opened.
FileResult AppendFile::headerIfEmpty(bool opening) {
    if (header_.empty()) return {};
    struct stat status;
    if (fstat(fd_, &status) != 0) return fail(errno);
    const bool empty = status.st_size == 0 && (opening || S_ISREG(status.st_mode));
    return empty ? writeWhole(header_.data(), header_.size()) : FileResult{};
}

bool AppendFile::usable() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return fd_ >= 0;
}

FileResult AppendFile::writeWhole(const char* bytes, size_t count) {
    const ssize_t written = write(fd_, bytes, count);
    if (written == static_cast<ssize_t>(count)) return {};
    if (written < 0) return fail(errno);
    // Appending leaves the offset at the end of what was written.
    const off_t end = lseek(fd_, 0, SEEK_CUR);
    if (end >= written) (void)!ftruncate(fd_, end - written);
    return fail(ENOSPC);
}

FileResult AppendFile::fail(int error) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    error_ = error;
    return {static_cast<unsigned long>(error)};
}

}  // namespace tessivane
