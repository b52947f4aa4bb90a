#include "logger/append_file.h"

#include <cerrno>

namespace tessivane {

namespace {

// A file removed or replaced is seen this soon; the look costs two system
// calls, too many for every line at line rate.
constexpr std::chrono::seconds kLookInterval{1};

}  // namespace

FileResult AppendFile::open(const std::string& header) {
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = 0;
    header_ = header;
    return openLocked();
}

FileResult AppendFile::openLocked() {
    const FileResult opened = file_.open(path_.c_str());
    if (!opened) return fail(opened.error);
    lastLook_ = Clock::now();
    return headerIfEmpty(true);
}

FileResult AppendFile::append(const char* bytes, size_t count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (error_ != 0) return {static_cast<unsigned long>(error_.load())};
    if (!file_.isOpen()) return {EBADF};
    // Lines written to a file that was removed, or whose name now leads to
    // another file, reach nobody.
    if (Clock::now() - lastLook_ >= kLookInterval) {
        lastLook_ = Clock::now();
        if (!file_.isNamedBy(path_.c_str())) {
            const FileResult opened = openLocked();
            if (!opened) return opened;
            replaced_ = true;
        }
    }
    const FileResult header = headerIfEmpty(false);
    return header ? writeOrFail(bytes, count) : header;
}

// A pipe is always empty: it gets its header once, when it is opened.
FileResult AppendFile::headerIfEmpty(bool opening) {
    if (header_.empty()) return {};
    const LineFile::Status status = file_.status();
    if (!status.result) return fail(status.result.error);
    const bool empty = status.empty && (opening || status.regular);
    return empty ? writeOrFail(header_.data(), header_.size()) : FileResult{};
}

bool AppendFile::usable() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return file_.isOpen();
}

FileResult AppendFile::writeOrFail(const char* bytes, size_t count) {
    const FileResult written = file_.write(bytes, count);
    return written ? written : fail(written.error);
}

FileResult AppendFile::fail(unsigned long error) {
    file_.close();
    error_ = static_cast<int>(error);
    return {error};
}

}  // namespace tessivane
