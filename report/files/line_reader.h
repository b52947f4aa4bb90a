// A text file line by line through one fixed buffer, so that memory does not
// depend on the file's size, not even for a file without a line break. It can
// read the lines that start in a part of the file, so that parts of one file
// can be read side by side. A gzip file is read inflated (see InputBytes).
#pragma once

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/files/input_bytes.h"

namespace tessivane::report {

class LineReader {
public:
    // The lines that start at a byte from begin up to limit (not included);
    // parts are of a plain file, read as it is. Throws FileError if the file
    // cannot be opened.
    explicit LineReader(const std::string& path) : LineReader(path, 0, LLONG_MAX, true) {}
    LineReader(const std::string& path, long long begin, long long limit)
        : LineReader(path, begin, limit, false) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    // The next line without its LF and a CR before it (or at the end of the
    // file); false after the last. A line longer than the buffer comes as its
    // first part, the rest is skipped. Inline: it runs once per log line.
    bool next(std::string_view& line) {
        if (unreadOffset() >= limit_) return false;
        const char* end = static_cast<const char*>(std::memchr(next_, '\n', end_ - next_));
        if (!end) return nextAcrossRefill(line);
        line = trimmed(next_, end);
        next_ = end + 1;
        ++lineNumber_;
        return true;
    }

    // The unread bytes already in the buffer; a caller that takes whole lines
    // from there says so with skipLines, and reads on with next() otherwise.
    std::string_view buffered() const {
        const long long room = limit_ - unreadOffset();
        if (room <= 0) return {};
        return {next_, static_cast<std::size_t>(room < end_ - next_ ? room : end_ - next_)};
    }
    void skipLines(std::size_t bytes, long long lines) {
        next_ += bytes;
        lineNumber_ += lines;
    }

    // The number of the line next() gave last, from 1.
    long long lineNumber() const { return lineNumber_; }

private:
    LineReader(const std::string& path, long long begin, long long limit, bool whole);
    long long unreadOffset() const { return bufferOffset_ + (next_ - buffer_.data()); }
    static std::string_view trimmed(const char* begin, const char* end) {
        if (end > begin && end[-1] == '\r') --end;
        return {begin, static_cast<std::size_t>(end - begin)};
    }
    bool nextAcrossRefill(std::string_view& line);
    void refill();
    bool skipToLineEnd();

    std::string path_;
    std::FILE* file_;
    std::unique_ptr<InputBytes> bytes_;
    std::vector<char> buffer_;
    const char* next_;
    const char* end_;
    long long bufferOffset_ = 0;  // of the buffer's first byte in the file
    long long limit_;
    bool atEnd_ = false;
    bool skippingLongLine_ = false;
    long long lineNumber_ = 0;
};

}  // namespace tessivane::report
