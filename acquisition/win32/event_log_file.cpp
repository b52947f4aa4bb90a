#include "acquisition/win32/event_log_file.h"

namespace tessivane {

EventLogFile::~EventLogFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

void EventLogFile::open() {
    handle_ = CreateFileA(kFileName, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        failure_ = GetLastError();
        return;
    }
    if (SetFilePointer(handle_, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        failure_ = GetLastError();
}

bool EventLogFile::append(const LogLine& line) {
    if (handle_ == INVALID_HANDLE_VALUE || failure_ != 0) return false;
    DWORD written = 0;
    if (!WriteFile(handle_, line.bytes, kLogLineLength, &written, nullptr)) {
        failure_ = GetLastError();
        return false;
    }
    if (written != kLogLineLength) {
        failure_ = ERROR_DISK_FULL;
        return false;
    }
    return true;
}

std::string EventLogFile::path() const {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(kFileName, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return kFileName;
    return std::string(full, length);
}

}  // namespace tessivane
