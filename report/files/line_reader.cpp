#include "report/files/line_reader.h"

#include <cerrno>

#include "report/files/file_seek.h"
#include "report/files/platform_files.h"
#include "report/files/report_error.h"

namespace tessivane::report {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string reason() { return errno ? std::strerror(errno) : "read error"; }

}  // namespace

LineReader::LineReader(const std::string& path, long long begin, long long limit, bool whole)
    : path_(path), file_((errno = 0, openToRead(path))), buffer_(kBufferSize), limit_(limit) {
    if (!file_) throw FileError("cannot open " + path + ": " + reason());
    next_ = end_ = buffer_.data();
    bytes_ = std::make_unique<InputBytes>(file_, path, whole);
    if (begin == 0) return;
    // The line that holds the byte before begin is the previous part's; if
    // that byte is its line end, the first line here starts at begin.
    if (!seekTo(file_, begin - 1)) {
        std::fclose(file_);
        throw FileError("cannot read " + path + ": " + reason());
    }
    bufferOffset_ = begin - 1;
    skippingLongLine_ = true;
}

LineReader::~LineReader() { std::fclose(file_); }

// Moves the unread tail to the front and reads behind it.
void LineReader::refill() {
    const std::size_t kept = end_ - next_;
    bufferOffset_ += next_ - buffer_.data();
    std::memmove(buffer_.data(), next_, kept);
    const std::size_t got = bytes_->read(buffer_.data() + kept, buffer_.size() - kept);
    if (got < buffer_.size() - kept) atEnd_ = true;
    next_ = buffer_.data();
    end_ = next_ + kept + got;
}

bool LineReader::nextAcrossRefill(std::string_view& line) {
    while (!atEnd_) {
        refill();
        if (skippingLongLine_ && !skipToLineEnd()) continue;
        if (unreadOffset() >= limit_) return false;
        if (std::memchr(next_, '\n', end_ - next_)) return next(line);
        if (end_ - next_ == static_cast<std::ptrdiff_t>(buffer_.size())) {
            // Handed out from the buffer: the rest is skipped on the next call,
            // once the caller is done with this part.
            line = {next_, buffer_.size()};
            next_ = end_;
            skippingLongLine_ = true;
            ++lineNumber_;
            return true;
        }
    }
    if (next_ == end_) return false;
    line = trimmed(next_, end_);  // the last line, without a line end
    next_ = end_;
    ++lineNumber_;
    return true;
}

bool LineReader::skipToLineEnd() {
    const char* end = static_cast<const char*>(std::memchr(next_, '\n', end_ - next_));
    if (!end) {
        next_ = end_;
        return false;
    }
    next_ = end + 1;
    skippingLongLine_ = false;
    return true;
}

}  // namespace tessivane::report
