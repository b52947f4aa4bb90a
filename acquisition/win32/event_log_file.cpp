#include "acquisition/win32/event_log_file.h"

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

EventLogFile::~EventLogFile() {
    closeLocked();
    DeleteCriticalSection(&lock_);
}

void EventLogFile::open() {
    Locked locked(lock_);
    openLocked();
}

DWORD EventLogFile::retry() {
    Locked locked(lock_);
    if (failure_ != 0) {
        closeLocked();
        openLocked();
    }
    return failure_;
}

bool EventLogFile::append(const LogLine& line) {
    Locked locked(lock_);
    if (handle_ == INVALID_HANDLE_VALUE || failure_ != 0) return false;
    DWORD written = 0;
    if (!WriteFile(handle_, line.bytes, kLogLineLength, &written, nullptr)) {
        failure_ = GetLastError();
    } else if (written != kLogLineLength) {
        failure_ = ERROR_DISK_FULL;
    } else {
        end_ += kLogLineLength;
        return true;
    }
    cutBackLocked();
    return false;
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

void EventLogFile::openLocked() {
    failure_ = 0;
    handle_ = CreateFileA(kFileName, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        failure_ = GetLastError();
        return;
    }
    LARGE_INTEGER end = {};
    if (!SetFilePointerEx(handle_, LARGE_INTEGER{}, &end, FILE_END)) failure_ = GetLastError();
    end_ = end.QuadPart;
}

void EventLogFile::closeLocked() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

// The part of a line that did fit would glue onto the next line written,
// by this run or the next: the file keeps whole lines only.
void EventLogFile::cutBackLocked() {
    LARGE_INTEGER lineStart;
    lineStart.QuadPart = end_;
    if (SetFilePointerEx(handle_, lineStart, nullptr, FILE_BEGIN)) SetEndOfFile(handle_);
}

}  // namespace tessivane
