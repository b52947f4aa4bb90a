// A file that one program appends whole lines to: created when missing,
// locked against a second writer (readers may still read it), reopened on
// request for log rotation, and taken up again by its name when it was
// removed or replaced meanwhile. Safe to use from two threads.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "acquisition/line_file.h"
#include "acquisition/reader_environment.h"

namespace tessivane {

class AppendFile {
public:
    explicit AppendFile(std::string path) : path_(std::move(path)) {}
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens the path (again, if it was open): creates it when missing and
    // takes the writer's lock. header is written first whenever the file
    // is found empty (new, or cut to nothing by copytruncate). Fails, with
    // error() set too, when it is not usable.
    FileResult open(const std::string& header = "");

    // Writes the line in one piece. A short write (a full disk) is cut back
    // to where the line began, so the file only ever holds whole lines.
    // A failure sets error() too, and refuses more lines, with the same
    // reason, until the next open. At most once a second it looks whether
    // the path still names the open file, and if not opens the path again
    // first.
    FileResult append(const char* bytes, size_t count);

    // Whether append took up a new file by the path since the last call.
    bool takeReplaced() { return replaced_.exchange(false); }

    // Open, and no write has failed since.
    bool usable();

    // 0 while usable; else the errno that made it unusable (EWOULDBLOCK:
    // another program holds the writer's lock).
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    using Clock = std::chrono::steady_clock;

    FileResult openLocked();
    FileResult fail(unsigned long error);
    FileResult headerIfEmpty(bool opening);
    FileResult writeOrFail(const char* bytes, size_t count);

    const std::string path_;
    std::mutex mutex_;
    std::string header_;
    LineFile file_;
    std::atomic<int> error_{0};
    std::atomic<bool> replaced_{false};
    Clock::time_point lastLook_;
};

}  // namespace tessivane
