/*
 * Writes beside the target and moves the result over it on commit(), or writes straight to a
 * target that is not a plain file. A writtenPath_ that differs from path_ marks the first case,
 * and both removal and renaming depend on it. A null file_ tells the destructor that commit() has
 * already closed the file.
 */
#include "report/files/output_file.h"

#include <cerrno>
#include <cstring>

#include "report/files/platform_files.h"
#include "report/files/report_error.h"

namespace tessivane::report {
namespace {

std::string reason() { return errno ? std::strerror(errno) : "write error"; }

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
    errno = 0;
    const std::optional<FileFacts> facts = fileFacts(path);
    if (facts && !facts->regular) {
        writtenPath_ = path;
        file_ = openToWrite(path);
    } else {
        file_ = createBeside(path, writtenPath_);
    }
    if (!file_) throw FileError("cannot create " + path + ": " + reason());
}

OutputFile::~OutputFile() {
    if (!file_) return;
    std::fclose(file_);
    if (writtenPath_ != path_) removeFile(writtenPath_);
}

void OutputFile::commit() {
    errno = 0;
    const bool failed = std::ferror(file_) != 0;
    const bool closeFailed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed || closeFailed) {
        // The first failed write knows the cause; fclose may have succeeded since.
        if (error_) errno = error_;
        const std::string why = reason();
        if (writtenPath_ != path_) removeFile(writtenPath_);
        throw FileError("cannot write " + path_ + ": " + why);
    }
    if (writtenPath_ != path_ && !renameOver(writtenPath_, path_)) {
        // Taken before removeFile, which may change errno.
        const std::string why = reason();
        removeFile(writtenPath_);
        throw FileError("cannot replace " + path_ + ": " + why);
    }
}

}  // namespace tessivane::report
