#include "acquisition/line_file.h"

#include <windows.h>

namespace tessivane {

FileResult LineFile::open(const char* path) {
    close();
    const HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {GetLastError()};
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return {error};
    }
    native_ = handle;
    return {};
}

FileResult LineFile::write(const char* bytes, std::size_t count) {
    // Nobody else may write the file while we hold it, so where this piece
    // starts is where a failed write must leave the file's end, whatever
    // part of it the system took before failing.
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(native_, LARGE_INTEGER{}, &start, FILE_CURRENT)) return {GetLastError()};
    DWORD written = 0;
    FileResult result;
    if (!WriteFile(native_, bytes, static_cast<DWORD>(count), &written, nullptr)) {
        result.error = GetLastError();
    } else if (written != count) {
        result.error = ERROR_DISK_FULL;
    } else {
        return result;
    }
    // Should the cut fail too, the write's failure is still the one to
    // report.
    if (SetFilePointerEx(native_, start, nullptr, FILE_BEGIN)) SetEndOfFile(native_);
    return result;
}

void LineFile::close() {
    if (native_ != kClosed) CloseHandle(native_);
    native_ = kClosed;
}

}  // namespace tessivane
