#include "acquisition/win32/event_log_file.h"

#include <utility>

namespace tessivane {

namespace {

// Holds the lock for the scope: the reader appends while the window
// retries and asks for the state.
class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~Locked() { LeaveCriticalSection(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CRITICAL_SECTION& lock_;
};

}  // namespace

EventLogFile::EventLogFile() { InitializeCriticalSection(&lock_); }

EventLogFile::~EventLogFile() { DeleteCriticalSection(&lock_); }

void EventLogFile::open() { openFile(); }

DWORD EventLogFile::retry() {
    {
        Locked locked(lock_);
        if (failure_ == 0) return 0;
        file_.close();
    }
    // Appends meanwhile find the log unusable and write nothing.
    return openFile();
}

FileResult EventLogFile::append(const LogLine& line) {
    Locked locked(lock_);
    if (failure_ != 0) return {failure_};
    if (!file_.isOpen()) return {ERROR_INVALID_HANDLE};
    const FileResult written = file_.write(line.bytes, kLogLineLength);
    failure_ = written.error;
    return written;
}

DWORD EventLogFile::failure() const {
    Locked locked(lock_);
    return failure_;
}

std::string EventLogFile::path() const {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(kFileName, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return kFileName;
    return std::string(full, length);
}

// Opening may take long (a slow network share), so it runs unlocked: the
// window must never wait for it. Returns the failure it leaves.
DWORD EventLogFile::openFile() {
    LineFile opened;
    const FileResult result = opened.open(kFileName);
    Locked locked(lock_);
    file_ = std::move(opened);
    failure_ = result.error;
    return failure_;
}

}  // namespace tessivane
