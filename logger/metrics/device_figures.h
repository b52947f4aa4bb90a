// What the metrics endpoint tells of one device, kept as atomics that the
// reader's thread stores and a scrape reads, so that a scrape never holds
// the reader up and costs it nothing in between.
#pragma once

#include <atomic>
#include <cstdint>

#include "formats/channels.h"
#include "formats/local_time.h"
#include "formats/record.h"

namespace tessivane {

// The device counts as up while its line is open and its last record is at
// most this old.
constexpr std::int64_t kUpWithinMilliseconds = 5000;

// The monotonic clock, which a change of the system's time leaves alone:
// for every "how long ago".
std::int64_t steadyMilliseconds();

// The files whose state is told: the log and the readings file.
enum class TrackedFile { Log, Readings };
constexpr int kTrackedFiles = 2;

class DeviceFigures {
public:
    static constexpr int kChannels = kTrackedChannelCount;

    // The reader's thread only, one writer: each figure is stored, never
    // read-modify-written with a lock.
    void lineOpened();
    void lineGone();
    // time: the record's log line's; steady: steadyMilliseconds() when it came.
    void takeReading(int channel, const Value& value, const LocalTime& time, std::int64_t steady);
    void takeRise(int channel) { bump(rises_[channel]); }
    void skipBytes(int count) { strayBytes_.store(strayBytes_.load(kOrder) + count, kOrder); }
    void logLineWritten() { bump(logLines_); }
    void writeFailed(TrackedFile file) { bump(writeFailures_[static_cast<int>(file)]); }

    // For a scrape, from any thread.
    bool lineOpen() const { return open_.load(kOrder); }
    // Whether, at steady now, the line is open and its last record recent.
    bool up(std::int64_t now) const;
    std::uint64_t reconnects() const { return reconnects_.load(kOrder); }
    std::uint64_t records() const { return records_.load(kOrder); }
    std::uint64_t unusableChannels() const { return unusableChannels_.load(kOrder); }
    std::uint64_t unusableValues() const { return unusableValues_.load(kOrder); }
    std::uint64_t strayBytes() const { return strayBytes_.load(kOrder); }
    // 0 before the first record; the time its log line has.
    std::int64_t lastRecordUnixMilliseconds() const { return lastRecord_.load(kOrder); }
    // The channel's latest reading, if the device is up at steady now and
    // the channel was read since it last came up (the line opened, or
    // records came again after a silence).
    bool latestValue(int channel, float& value, std::int64_t now) const;
    std::uint64_t rises(int channel) const { return rises_[channel].load(kOrder); }
    std::uint64_t logLines() const { return logLines_.load(kOrder); }
    std::uint64_t writeFailures(TrackedFile file) const {
        return writeFailures_[static_cast<int>(file)].load(kOrder);
    }

private:
    static constexpr std::memory_order kOrder = std::memory_order_relaxed;

    static void bump(std::atomic<std::uint64_t>& figure) {
        figure.store(figure.load(kOrder) + 1, kOrder);
    }

    bool opened_ = false;  // the reader's own: whether the line ever opened
    std::atomic<bool> open_{false};
    // Which stretch of live records this is (1 the first): a new one with the
    // first record after the line opened or after a silence, so that
    // readings from before the device was away or silent are never shown
    // as live.
    std::atomic<std::uint32_t> stretch_{0};
    std::atomic<std::uint64_t> reconnects_{0};
    std::atomic<std::uint64_t> records_{0};
    std::atomic<std::uint64_t> unusableChannels_{0};
    std::atomic<std::uint64_t> unusableValues_{0};
    std::atomic<std::uint64_t> strayBytes_{0};
    std::atomic<std::int64_t> lastRecord_{0};
    // The steady time of the last record since the line opened; 0 for none.
    std::atomic<std::int64_t> lastRecordSteady_{0};
    // The stretch in the high half, the float's bits in the low half.
    std::atomic<std::uint64_t> latest_[kChannels] = {};
    std::atomic<std::uint64_t> rises_[kChannels] = {};
    std::atomic<std::uint64_t> logLines_{0};
    std::atomic<std::uint64_t> writeFailures_[kTrackedFiles] = {};
};

}  // namespace tessivane
