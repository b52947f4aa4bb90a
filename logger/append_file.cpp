#include "logger/append_file.h"

#include <cerrno>

namespace tessivane {

namespace {

// A file removed or replaced is seen this soon; the look costs two system
// calls, too many for every line at line rate.
constexpr std::chrono::seconds kLookInterval{1};

}  // namespace

FileOutcome AppendFile::open(const std::string& header) {
    const std::lock_guard<std::mutex> lock(mutex_);
    header_ = header;
    return openLocked();
}

FileOutcome AppendFile::retry() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!file_.isOpen()) return openLocked();
    writable_ = true;
    return {};
}

FileOutcome AppendFile::openLocked() {
    const FileResult opened = file_.open(path_.c_str());
    if (!opened) return fail(opened.error);
    writable_ = true;
    lastLook_ = Clock::now();
    return headerIfEmpty(true);
}

FileOutcome AppendFile::append(const char* bytes, size_t count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!writable_) return {{error_ != 0 ? static_cast<unsigned long>(error_.load()) : EBADF}};
    // Lines written to a file that was removed, or whose name now leads to
    // another file, reach nobody.
    if (Clock::now() - lastLook_ >= kLookInterval) {
        lastLook_ = Clock::now();
        if (!file_.isNamedBy(path_.c_str())) {
            const FileOutcome opened = openLocked();
            if (!opened) return opened;
            replaced_ = true;
        }
    }
    const FileOutcome header = headerIfEmpty(false);
    if (!header) return header;
    FileOutcome written = writeOrFail(bytes, count);
    if (written.turn == FileTurn::None) written.turn = header.turn;
    return written;
}

// A pipe is always empty: it gets its header once, when it is opened.
FileOutcome AppendFile::headerIfEmpty(bool opening) {
    if (header_.empty()) return {};
    const LineFile::Status status = file_.status();
    if (!status.result) return fail(status.result.error);
    const bool empty = status.empty && (opening || status.regular);
    return empty ? writeOrFail(header_.data(), header_.size()) : FileOutcome{};
}

bool AppendFile::usable() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return file_.isOpen() && error_ == 0;
}

FileOutcome AppendFile::writeOrFail(const char* bytes, size_t count) {
    const FileResult written = file_.write(bytes, count);
    if (!written) return fail(written.error);
    if (error_ == 0) return {};
    error_ = 0;
    return {{}, FileTurn::UsableAgain};
}

// A pipe whose reader stalled stays open: closing it could end the
// reader's input for good, where it may read on in a moment.
FileOutcome AppendFile::fail(unsigned long error) {
    if (error != EAGAIN) file_.close();
    writable_ = false;
    const bool told = error_.exchange(static_cast<int>(error)) == static_cast<int>(error);
    return {{error}, told ? FileTurn::None : FileTurn::Failed};
}

}  // namespace tessivane
