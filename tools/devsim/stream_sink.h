#pragma once

#include <cstdint>
#include <string>

namespace tessivane::devsim {

// Where the sources put what the device sends.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    // Sends the frame byte and then the 16 record bytes.
    virtual void record(const std::string& recordBytes) = 0;
    // Sends bytes as they are (stray bytes, truncated records, noise).
    virtual void raw(const std::string& bytes) = 0;
    // Leaves the line idle.
    virtual void pause(std::uint32_t milliseconds) = 0;
};

}  // namespace tessivane::devsim
