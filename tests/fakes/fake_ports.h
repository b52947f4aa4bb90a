// In-memory stand-ins for the reader's surroundings, shared by the tests,
// the benchmark and the fuzz target.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/reader_environment.h"
#include "formats/channels.h"

namespace tessivane {

// Plays what a serial line does, step by step: bytes (at most maxChunk a
// read, as a line with read time-outs delivers them), quiet reads that
// time out, the device going away and coming back, an action at a given
// point. After the last step the device is gone for good.
class MemoryLine : public LineSource {
public:
    explicit MemoryLine(std::string bytes = "", int maxChunk = 1 << 30) : maxChunk_(maxChunk) {
        then(std::move(bytes));
    }

    MemoryLine& then(std::string bytes) {
        if (!bytes.empty()) steps_.push_back({Step::kBytes, std::move(bytes), 0, {}});
        return *this;
    }
    MemoryLine& thenQuiet(int reads) {
        steps_.push_back({Step::kQuiet, {}, reads, {}});
        return *this;
    }
    // The device goes away; that many opens find it still away, or are
    // answered with another refusal (Held, Denied). Refusals in a row chain
    // into one stretch away.
    MemoryLine& thenGone(int refusedOpens, Opened refusal = Opened::NotNow) {
        steps_.push_back({Step::kGone, {}, refusedOpens, {}, refusal});
        return *this;
    }
    // That many reads fail at once while the line stays.
    MemoryLine& thenFailedReads(int reads) {
        steps_.push_back({Step::kFailed, {}, reads, {}});
        return *this;
    }
    MemoryLine& thenCall(std::function<void()> action) {
        steps_.push_back({Step::kCall, {}, 0, std::move(action)});
        return *this;
    }

    Opened open() override {
        ++opens;
        if (steps_.empty()) return Opened::Never;
        while (!steps_.empty() && steps_.front().kind == Step::kGone) {
            Step& step = steps_.front();
            if (step.count > 0) {
                --step.count;
                return step.refusal;
            }
            steps_.pop_front();
            if (steps_.empty() || steps_.front().kind != Step::kGone || steps_.front().count == 0)
                break;
        }
        return Opened::Yes;
    }

    int read(char* buffer, int count) override {
        ++reads;
        while (!steps_.empty() && steps_.front().kind == Step::kCall) {
            const std::function<void()> action = std::move(steps_.front().action);
            steps_.pop_front();
            action();
        }
        if (steps_.empty()) return kGone;
        Step& step = steps_.front();
        switch (step.kind) {
            case Step::kGone:
                return kGone;
            case Step::kFailed:
                if (--step.count <= 0) steps_.pop_front();
                return kFailed;
            case Step::kQuiet:
                if (--step.count <= 0) steps_.pop_front();
                return 0;
            default:
                return deliver(step, buffer, count);
        }
    }

    int reads = 0;
    int opens = 0;

private:
    struct Step {
        enum Kind { kBytes, kQuiet, kFailed, kGone, kCall } kind;
        std::string bytes;
        int count;
        std::function<void()> action;
        Opened refusal = Opened::NotNow;  // kGone's answer to an open
        size_t taken = 0;                 // bytes of `bytes` already read
    };

    // Bytes are taken from an offset, not erased from the front: a stream of
    // megabytes read a byte at a time would otherwise be moved for every byte.
    int deliver(Step& step, char* buffer, int count) {
        const size_t n = std::min({static_cast<size_t>(count), static_cast<size_t>(maxChunk_),
                                   step.bytes.size() - step.taken});
        std::memcpy(buffer, step.bytes.data() + step.taken, n);
        step.taken += n;
        if (step.taken == step.bytes.size()) steps_.pop_front();
        return static_cast<int>(n);
    }

    int maxChunk_;
    std::deque<Step> steps_;
};

// events: each record's text, and its value where the monitor has a box
// for its channel (isShownChannel), as the monitor shows them.
class RecordingSink : public ReadingSink {
public:
    void take(const LiveReading& reading) override {
        events.push_back("in:" + std::string(reading.recordText));
        if (isShownChannel(reading.channel))
            events.push_back(std::to_string(reading.channel) + ":" + reading.value.text);
        readings.push_back(std::to_string(reading.channel) + "|" + reading.value.text + "|" +
                           std::to_string(reading.value.number));
        readingTimes.push_back(reading.time);
        if (reading.rise) {
            notes.push_back("rise " + std::to_string(reading.channel));
            char text[9];
            formatLogTime(reading.time, text);
            rises.push_back(std::to_string(reading.channel) + " " + text);
        }
        if (onIncoming) onIncoming();
    }
    void lineChanged(LineEvent event) override {
        if (event == LineEvent::Held) events.push_back("line held");
        if (event == LineEvent::Denied) events.push_back("line denied");
        if (event == LineEvent::Opened) notes.push_back("opened");
        if (event == LineEvent::Gone) notes.push_back("gone");
    }
    void strayBytes(int count) override { notes.push_back("stray " + std::to_string(count)); }
    void logFailed(const FileResult& failure) override {
        events.push_back("log failed: " + std::to_string(failure.error));
    }

    std::vector<std::string> events;
    std::vector<std::string> readings;
    std::vector<LocalTime> readingTimes;
    std::vector<std::string> notes;  // rises, stray bytes, the line's comings and goings
    std::vector<std::string> rises;  // with their log time
    std::function<void()> onIncoming;
};

class MemoryLog : public EventLog {
public:
    FileResult append(const LogLine& line) override {
        if (failing != 0) return {failing};
        lines.emplace_back(line.bytes, kLogLineLength);
        return {};
    }

    std::vector<std::string> lines;
    unsigned long failing = 0;  // the reason it refuses lines with, 0 while it takes them
};

// 14:03:09 on 5 November 2004, a second later at each reading after the
// first when ticking.
class FixedClock : public Clock {
public:
    LocalTime now() override {
        LocalTime time = {2004, 11, 5, 14, 3, 9, 250, 60};
        if (ticking) time.second += readings;
        ++readings;
        return time;
    }

    bool ticking = false;
    int readings = 0;
};

class FlagStop : public StopSignal {
public:
    bool requested() const override { return stop; }
    bool waitFor(int milliseconds) override {
        timedWaits.push_back(milliseconds);
        waitedMilliseconds += milliseconds;
        if (waitedMilliseconds >= stopAfterMilliseconds) stop = true;
        return stop;
    }
    void waitUntilRequested() override { ++waits; }

    bool stop = false;
    int waits = 0;
    int waitedMilliseconds = 0;
    std::vector<int> timedWaits;  // each waitFor's time, in order
    int stopAfterMilliseconds = 1 << 30;
};

// A record as the reader hands it over.
inline LiveReading readingOf(int channel, const char* valueText, float number,
                             const LocalTime& time, bool rise = false,
                             const char* recordText = "") {
    LiveReading reading{recordText, channel, {}, time, rise};
    std::snprintf(reading.value.text, sizeof reading.value.text, "%s", valueText);
    std::strncpy(reading.value.received, valueText, kValueLength);
    reading.value.number = number;
    return reading;
}

// A record as the device frames it: form feed, then 16 characters.
inline std::string framed(const char* channel, const std::string& value,
                          const char* head = "UTIL ") {
    return "\f" + std::string(head) + channel + "  " + value;
}

}  // namespace tessivane
