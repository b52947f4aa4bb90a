// A file that one program appends to a piece at a time, each piece in whole
// or not at all: a part that fit would glue onto the next piece written, by
// this run or the next. Not safe to share between threads: its owners lock.
#pragma once

#include <cstddef>
#include <utility>

#include "acquisition/file_result.h"

namespace tessivane {

class LineFile {
public:
    LineFile() = default;
    ~LineFile() { close(); }
    LineFile(LineFile&& other) noexcept { *this = std::move(other); }
    LineFile& operator=(LineFile&& other) noexcept;
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Closes what was open, then opens the path for writing at its end,
    // creating it empty when missing, and refuses a second writer. POSIX:
    // an advisory lock (EBUSY), which readers do not need. Windows: no
    // sharing at all (ERROR_SHARING_VIOLATION). Stays closed on a failure.
    FileResult open(const char* path);

    // Writes the bytes in one piece. A short write (a full disk) is cut
    // back to where the bytes began and reported as ENOSPC or
    // ERROR_DISK_FULL. The file stays open either way. POSIX: never waits
    // for a pipe's reader; a full pipe takes nothing (EAGAIN).
    FileResult write(const char* bytes, std::size_t count);

    void close();
    bool isOpen() const { return native_ != kClosed; }

#ifndef _WIN32
    struct Status {
        FileResult result;
        // A pipe or a device is not, and never holds bytes.
        bool regular = false;
        bool empty = false;
    };
    Status status() const;

    // False once the file was removed, or the path leads to another file.
    bool isNamedBy(const char* path) const;
#endif

private:
#ifdef _WIN32
    using Native = void*;  // a HANDLE; CreateFile never hands out a null one
    static constexpr Native kClosed = nullptr;
#else
    using Native = int;  // a descriptor
    static constexpr Native kClosed = -1;
#endif

    Native native_ = kClosed;
#ifdef _WIN32
    // Where the next piece starts. Nobody else may write the file while we
    // hold it, so this is its end, kept here rather than asked for before
    // every write.
    long long end_ = 0;
#endif
};

inline LineFile& LineFile::operator=(LineFile&& other) noexcept {
    if (this != &other) {
        close();
        native_ = std::exchange(other.native_, kClosed);
#ifdef _WIN32
        end_ = other.end_;
#endif
    }
    return *this;
}

}  // namespace tessivane
