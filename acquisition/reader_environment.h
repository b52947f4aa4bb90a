// What the reader needs of the world around it, kept small so that the
// reader runs the same against a serial port and window or against tests.
#pragma once

#include <atomic>

#include "acquisition/log_line.h"
#include "acquisition/record.h"

namespace tessivane {

class LineSource {
public:
    static constexpr int kGone = -1;

    enum class Opened { Yes, NotNow, Never };

    virtual ~LineSource() = default;
    // Opens the line, closing what is left of it if it was gone. NotNow
    // means it may open on a later try (the device is unplugged); Never
    // means no line was chosen or it was closed for good.
    virtual Opened open() = 0;
    // Blocks until count bytes arrived or the line's time-out passed;
    // returns how many arrived (0 on a quiet line), or kGone once the
    // device is gone or the line was closed.
    virtual int read(char* buffer, int count) = 0;
};

class Display {
public:
    // Channels 1 to 30 have a box of their own.
    static constexpr int kFirstChannelWithBox = 1;
    static constexpr int kLastChannelWithBox = 30;

    virtual ~Display() = default;
    // A record for the Incoming Data box and its value for its channel's
    // box; valueText is null when the channel has no box.
    virtual void showRecord(const char* recordText, int channel, const char* valueText) = 0;
    // The log refused a line; logging has been switched off.
    virtual void reportLogFailure() = 0;
    // Every record's channel and value as parsed, whatever the channel, for
    // a display that keeps them all; called after showRecord.
    virtual void takeReading(int /*channel*/, const Value& /*value*/) {}
    // A rise by the rise rules, whether logging is on or not; clock is the
    // reading the log line, if any, was written with. Called after
    // takeReading.
    virtual void takeRise(int /*channel*/, const ClockTexts& /*clock*/) {}
    // The line opened (the first time or after the device was gone), and the
    // device went away.
    virtual void lineOpened() {}
    virtual void lineGone() {}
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
    // Both block without using the processor; waitFor gives up after the
    // time and returns whether a stop was requested.
    virtual bool waitFor(int milliseconds) = 0;
    virtual void waitUntilRequested() = 0;
};

struct ReaderEnvironment {
    LineSource& line;
    Display& display;
    EventLog& log;
    Clock& clock;
    std::atomic<int>& logging;  // 1 while the user has logging switched on
    StopSignal& stop;
};

}  // namespace tessivane
