// A file that one program appends whole lines to: created when missing,
// locked against a second writer (readers may still read it), reopened on
// request for log rotation, and taken up again by its name when it was
// removed or replaced meanwhile. Safe to use from two threads.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "acquisition/file_result.h"
#include "acquisition/line_file.h"

namespace tessivane {

// What a call did to whether the file is usable: each turn is told once, so
// that a problem that stays is not told again at every try.
enum class FileTurn {
    None,
    Failed,       // it failed, and not as it had failed before
    UsableAgain,  // a piece was written whole after a failure
};

struct FileOutcome {
    FileResult result;
    FileTurn turn = FileTurn::None;

    explicit operator bool() const { return static_cast<bool>(result); }
};

class AppendFile {
public:
    explicit AppendFile(std::string path) : path_(std::move(path)) {}
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens the path (again, if it was open): creates it when missing and
    // takes the writer's lock. header is written first whenever the file
    // is found empty (new, or cut to nothing by copytruncate). Fails, with
    // error() set too, when it is not usable. A file that failed stays
    // failed when it opens: it is usable again once a piece is written
    // whole (a full disk opens, and takes nothing).
    FileOutcome open(const std::string& header = "");
    // After a failure: opens the path again with the last header, or, for
    // a pipe whose reader did not read (still open, so that the reader
    // keeps a writer), lets the next piece try it as it is.
    FileOutcome retry();

    // Writes the line in one piece. A short write (a full disk) is cut back
    // to where the line began, so the file only ever holds whole lines; a
    // pipe takes a line of up to PIPE_BUF bytes whole or not at all, and
    // never waits for its reader. A failure sets error() too, and refuses
    // more lines, with the same reason, until the next open or retry. At
    // most once a second it looks whether the path still names the open
    // file, and if not opens the path again first.
    FileOutcome append(const char* bytes, size_t count);

    // Whether append took up a new file by the path since the last call.
    bool takeReplaced() { return replaced_.exchange(false); }

    // Open, and no failure since, or a piece written whole after it.
    bool usable();

    // 0 while usable or never opened; else the errno of the last failure
    // (EBUSY: another program holds the writer's lock; EAGAIN: a pipe's
    // reader does not read).
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    using Clock = std::chrono::steady_clock;

    FileOutcome openLocked();
    FileOutcome fail(unsigned long error);
    FileOutcome headerIfEmpty(bool opening);
    FileOutcome writeOrFail(const char* bytes, size_t count);

    const std::string path_;
    std::mutex mutex_;
    std::string header_;
    LineFile file_;
    // Whether append may write: false from a failure to the next try.
    bool writable_ = false;
    std::atomic<int> error_{0};
    std::atomic<bool> replaced_{false};
    Clock::time_point lastLook_;
};

}  // namespace tessivane
