/*
 * Turns the bytes arriving on a descriptor into lines: each call looks in the buffer first, and
 * polls and reads only while no complete line is held there.
 */
#include "tools/devsim/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tools/devsim/waiting.h"

namespace tessivane::devsim {

bool LineReader::next(std::string& line) {
    for (;;) {
        if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
            line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return true;
        }
        // Input that ends without a newline still yields its last piece once; the buffer is then
        // empty, so the next call returns false.
        if (atEnd_) {
            line = std::move(buffer_);
            buffer_.clear();
            return !line.empty();
        }
        waitReady(fd_, POLLIN, std::nullopt);
        char chunk[4096];
        const ssize_t count = read(fd_, chunk, sizeof chunk);
        if (count > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(count));
        } else if (count == 0) {
            atEnd_ = true;
        } else if (errno != EINTR && errno != EAGAIN) {
            throw std::system_error(errno, std::generic_category(), "read the script from stdin");
        }
    }
}

}  // namespace tessivane::devsim
