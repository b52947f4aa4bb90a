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
    const Opened opened = openFile();
    Locked locked(lock_);
    install(opened);
}

DWORD EventLogFile::retry() {
    {
        Locked locked(lock_);
        if (failure_ == 0) return 0;
        closeLocked();
    }
    // Appends meanwhile find the log unusable and write nothing.
    const Opened opened = openFile();
    Locked locked(lock_);
    install(opened);
    return failure_;
}

FileResult EventLogFile::append(const LogLine& line) {
    Locked locked(lock_);
    if (failure_ != 0) return {failure_};
    if (handle_ == INVALID_HANDLE_VALUE) return {ERROR_INVALID_HANDLE};
    DWORD written = 0;
    if (!WriteFile(handle_, line.bytes, kLogLineLength, &written, nullptr)) {
        failure_ = GetLastError();
    } else if (written != kLogLineLength) {
        failure_ = ERROR_DISK_FULL;
    } else {
        end_ += kLogLineLength;
        return {};
    }
    cutBackLocked();
    return {failure_};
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
// window must never wait for it.
EventLogFile::Opened EventLogFile::openFile() {
    Opened opened;
    opened.handle = CreateFileA(kFileName, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (opened.handle == INVALID_HANDLE_VALUE) {
        opened.failure = GetLastError();
        return opened;
    }
    LARGE_INTEGER end = {};
    if (!SetFilePointerEx(opened.handle, LARGE_INTEGER{}, &end, FILE_END))
        opened.failure = GetLastError();
    opened.end = end.QuadPart;
    return opened;
}

void EventLogFile::install(const Opened& opened) {
    handle_ = opened.handle;
    failure_ = opened.failure;
    end_ = opened.end;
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
