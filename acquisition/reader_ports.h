// What the reader needs of the world around it, kept small so that the
// reader runs the same against a serial port and window or against tests.
#pragma once

#include <atomic>

#include "acquisition/log_line.h"

namespace tessivane {

class LineSource {
public:
    static constexpr int kFailed = -1;

    virtual ~LineSource() = default;
    // Blocks until count bytes arrived or the line's time-out passed;
    // returns how many arrived, or kFailed once the line is gone or closed.
    virtual int read(char* buffer, int count) = 0;
};

class Display {
public:
    static constexpr int kFirstChannel = 1;
    static constexpr int kLastChannel = 30;

    virtual ~Display() = default;
    virtual void showIncoming(const char* recordText) = 0;
    virtual void showChannel(int channel, const char* valueText) = 0;
    // The log refused a line; logging has been switched off.
    virtual void reportLogFailure() = 0;
};

class EventLog {
public:
    virtual ~EventLog() = default;
    // Returns false when the line could not be written.
    virtual bool append(const LogLine& line) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockTexts now() = 0;
};

class StopSignal {
public:
    virtual ~StopSignal() = default;
    virtual bool requested() const = 0;
    // Blocks, without using the processor, until a stop is requested.
    virtual void waitUntilRequested() = 0;
};

struct ReaderPorts {
    LineSource& line;
    Display& display;
    EventLog& log;
    Clock& clock;
    std::atomic<int>& logging;  // 1 while the user has logging switched on
    StopSignal& stop;
};

}  // namespace tessivane
