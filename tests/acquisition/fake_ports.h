// In-memory stand-ins for the reader's ports, shared by the tests, the
// benchmark and the fuzz target.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/reader_ports.h"

namespace tessivane {

// Plays a byte stream, then fails as a pulled cable does. A read delivers at
// most maxChunk bytes, as a line with read time-outs would.
class MemoryLine : public LineSource {
public:
    explicit MemoryLine(std::string bytes, int maxChunk = 1 << 30)
        : bytes_(std::move(bytes)), maxChunk_(maxChunk) {}

    int read(char* buffer, int count) override {
        ++reads;
        if (position_ >= bytes_.size()) return kFailed;
        const size_t n = std::min({static_cast<size_t>(count), static_cast<size_t>(maxChunk_),
                                   bytes_.size() - position_});
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }

    int reads = 0;

private:
    std::string bytes_;
    int maxChunk_;
    size_t position_ = 0;
};

class RecordingDisplay : public Display {
public:
    void showIncoming(const char* recordText) override {
        events.push_back("in:" + std::string(recordText));
        if (onIncoming) onIncoming();
    }
    void showChannel(int channel, const char* valueText) override {
        events.push_back(std::to_string(channel) + ":" + valueText);
    }
    void reportLogFailure() override { events.push_back("log failed"); }

    std::vector<std::string> events;
    std::function<void()> onIncoming;
};

class MemoryLog : public EventLog {
public:
    bool append(const LogLine& line) override {
        if (failing) return false;
        lines.emplace_back(line.bytes, kLogLineLength);
        return true;
    }

    std::vector<std::string> lines;
    bool failing = false;
};

class FixedClock : public Clock {
public:
    ClockTexts now() override { return {"14:03:09", "11/05/04"}; }
};

class FlagStop : public StopSignal {
public:
    bool requested() const override { return stop; }
    void waitUntilRequested() override { ++waits; }

    bool stop = false;
    int waits = 0;
};

// A record as the device frames it: form feed, then 16 characters.
inline std::string framed(const char* channel, const std::string& value,
                          const char* head = "UTIL ") {
    return "\f" + std::string(head) + channel + "  " + value;
}

}  // namespace tessivane
