#include "acquisition/line_file.h"

#include <windows.h>

namespace tessivane {

FileResult LineFile::open(const char* path) {
    close();
    const HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {GetLastError()};
    LARGE_INTEGER end = {};
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &end, FILE_END)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return {error};
    }
    native_ = handle;
    end_ = end.QuadPart;
    return {};
}

FileResult LineFile::write(const char* bytes, std::size_t count) {
    DWORD written = 0;
    FileResult result;
    if (!WriteFile(native_, bytes, static_cast<DWORD>(count), &written, nullptr)) {
        result.error = GetLastError();
    } else if (written != count) {
        result.error = ERROR_DISK_FULL;
    } else {
        end_ += count;
        return result;
    }
    // Back to where this piece started, whatever part of it the system took
    // before failing. Should the cut fail too, the write's failure is still
    // the one to report.
    LARGE_INTEGER start;
    start.QuadPart = end_;
    if (SetFilePointerEx(native_, start, nullptr, FILE_BEGIN)) SetEndOfFile(native_);
    return result;
}

void LineFile::close() {
    if (native_ != kClosed) CloseHandle(native_);
    native_ = kClosed;
}

}  // namespace tessivane
