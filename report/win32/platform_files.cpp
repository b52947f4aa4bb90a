/*
 * Carries out the report's file operations through Windows' wide calls, turning each UTF-8 path
 * with wideText first. Where a Win32 call fails, its error is translated into errno, which is what
 * planFiles turns into a message. createBeside and renameOver form a pair: new content can be
 * written under a temporary name and then put in place of the target, with removeFile to drop a
 * temporary file.
 */
#include "report/files/platform_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "report/win32/wide_text.h"

namespace tessivane::report {
namespace {

// Folds many Win32 errors into three errno values; a code not listed becomes EIO, so a failure
// still has a message.
int errnoFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        default:
            return EIO;
    }
}

}  // namespace

// Asks for no access rights and shares everything, so facts can be had of a file that another
// program holds open.
std::optional<FileFacts> fileFacts(const std::string& path) {
    // Backup semantics opens a folder too, which is then no plain file.
    const HANDLE handle = CreateFileW(wideText(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoFor(GetLastError());
        return std::nullopt;
    }
    FileFacts facts;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    if (known) {
        // Volume and file index stay the same under another spelling or a hard link, which lets
        // sameFile see through both. The halves join into 64 bits: high 1 and low 5 give
        // 4294967301.
        facts.identity = {information.dwVolumeSerialNumber,
                          (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                              information.nFileIndexLow};
        facts.regular = disk && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        facts.size =
            (static_cast<long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    }
    return facts;
}

std::FILE* openToRead(const std::string& path) { return _wfopen(wideText(path).c_str(), L"rb"); }

std::FILE* openToWrite(const std::string& path) { return _wfopen(wideText(path).c_str(), L"wb"); }

std::FILE* createBeside(const std::string& path, std::string& createdPath) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary file lies in the target's folder, so the later rename stays on one volume. For
    // out\page.html and process 1234 the first candidate is out\.page.html.1234-0.tmp.
    const std::string stem =
        folder + "." + name + "." + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = stem + std::to_string(attempt) + ".tmp";
        const int descriptor =
            _wopen(wideText(candidate).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                   _S_IREAD | _S_IWRITE);
        if (descriptor < 0) {
            // _O_EXCL refuses a name already taken, and only then is the next number tried;
            // another error would recur, so it ends the search.
            if (errno == EEXIST) continue;
            return nullptr;
        }
        std::FILE* file = _fdopen(descriptor, "wb");
        if (!file) {
            _close(descriptor);
            _wunlink(wideText(candidate).c_str());
            return nullptr;
        }
        createdPath = candidate;
        return file;
    }
    errno = EEXIST;
    return nullptr;
}

// Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy.
bool renameOver(const std::string& from, const std::string& to) {
    if (MoveFileExW(wideText(from).c_str(), wideText(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = errnoFor(GetLastError());
    return false;
}

void removeFile(const std::string& path) { _wunlink(wideText(path).c_str()); }

}  // namespace tessivane::report
