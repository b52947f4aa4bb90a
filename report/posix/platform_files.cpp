/*
 * Does the report's file work with POSIX calls. A file can be replaced without its old content
 * being lost midway: createBeside opens a new file in the same folder, and once that is written
 * and closed renameOver puts it in the old one's place, or removeFile drops it. Except in
 * removeFile, a failure shows in the returned value.
 */
#include "report/files/platform_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tessivane::report {

std::optional<FileFacts> fileFacts(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    FileFacts facts;
    // Device and inode together identify a file, so two paths linked to the same file get equal
    // identities.
    facts.identity = {static_cast<unsigned long long>(status.st_dev),
                      static_cast<unsigned long long>(status.st_ino)};
    facts.regular = S_ISREG(status.st_mode);
    facts.size = facts.regular ? static_cast<long long>(status.st_size) : 0;
    return facts;
}

std::FILE* openToRead(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

std::FILE* openToWrite(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

std::FILE* createBeside(const std::string& path, std::string& createdPath) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "out/page.html" gives "out/.page.html.XXXXXX": rename cannot cross file systems, so the new
    // file has to start in the target's folder.
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return nullptr;
    // mkstemp makes it private; the page gets what the file it replaces had.
    struct stat status;
    mode_t mode;
    if (stat(path.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::FILE* file = fchmod(descriptor, mode) == 0 ? fdopen(descriptor, "wb") : nullptr;
    if (!file) {
        // close and unlink may overwrite errno, which should still tell why the file could not be
        // opened.
        const int error = errno;
        close(descriptor);
        unlink(pattern.c_str());
        errno = error;
        return nullptr;
    }
    createdPath = pattern;
    return file;
}

bool renameOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

}  // namespace tessivane::report
