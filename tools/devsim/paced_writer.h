#pragma once

#include <cstdint>
#include <string_view>

namespace tessivane::devsim {

enum class Pace {
    Line,    // as a 9600 baud 8N1 line sends: 10 bits a byte
    Record,  // each piece in one write, when such a line would have sent its last byte
    Fast,    // as fast as the descriptor takes them
};

// Writes to a non-blocking descriptor at the chosen pace.
class PacedWriter {
public:
    PacedWriter(int fd, Pace pace) : fd_(fd), pace_(pace) {}

    // Returns CLOCK_MONOTONIC ns taken right after the last byte was written.
    std::int64_t send(std::string_view bytes);

    // Keeps the line idle for this long after the last byte has gone out.
    void pause(std::uint32_t milliseconds);

private:
    std::int64_t lineDeadline() const;
    void catchUpOrRestart(std::int64_t now, std::int64_t maxLagNs);
    void sendWhole(std::string_view bytes);
    void restartLine(std::int64_t atNs);
    void writeAll(const char* data, std::size_t size);

    int fd_;
    Pace pace_;
    // At line and record pace byte number bytesSinceAnchor_ is due at anchorNs_ plus that many
    // byte times: computed from one anchor, so wakeup delays do not add up over a long run.
    std::int64_t anchorNs_ = 0;
    std::uint64_t bytesSinceAnchor_ = 0;
};

}  // namespace tessivane::devsim
