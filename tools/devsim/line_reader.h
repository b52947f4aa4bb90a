#pragma once

#include <string>

namespace tessivane::devsim {

// Lines from a descriptor as they arrive (a script piped in by a test), with
// waits that SIGTERM can end.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // The next line without its '\n'; false at the end of the input.
    bool next(std::string& line);

private:
    int fd_;
    std::string buffer_;
    bool atEnd_ = false;
};

}  // namespace tessivane::devsim
