// What the reader needs of the world around it, kept small so that the
// reader runs the same against a serial port and window or against tests.
#pragma once

#include "acquisition/local_time.h"
#include "acquisition/log_line.h"
#include "acquisition/logging_switch.h"
#include "acquisition/record.h"

namespace tessivane {

// What came of opening or writing a file: true when it worked, else why
// not, as the system's code (errno on POSIX, GetLastError on Windows).
struct FileResult {
    unsigned long error = 0;

    explicit operator bool() const { return error == 0; }
};

class LineSource {
public:
    static constexpr int kGone = -1;
    static constexpr int kFailed = -2;

    enum class Opened { Yes, NotNow, Held, Never };

    virtual ~LineSource() = default;
    // Opens the line, closing what is left of it if it was gone. NotNow
    // means it may open on a later try (the device is unplugged, or what is
    // there is no serial line); Held means another program holds the line,
    // and Never that no line was chosen or it was closed for good: neither
    // is tried again.
    virtual Opened open() = 0;
    // Blocks until count bytes arrived or the line's time-out passed;
    // returns how many arrived (0 on a quiet line), kGone once the device
    // is gone or the line was closed, or kFailed when the read failed at
    // once while the line is still there.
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
    // The log refused a line, for this reason; logging has been switched
    // off.
    virtual void reportLogFailure(const FileResult& failure) = 0;
    // Another program holds the line, so nothing will be read.
    virtual void reportLineHeld() {}
    // Every record's channel and value as parsed, whatever the channel, and
    // the time its log line has, for a display that keeps them all; called
    // after showRecord.
    virtual void takeReading(int /*channel*/, const Value& /*value*/, const LocalTime& /*time*/) {
    }
    // A reading the rise rules count as a rise, whether or not logging is
    // on, at the time of its record (the log line's, if it is logged);
    // called after takeReading, before the line is logged.
    virtual void takeRise(int /*channel*/, const LocalTime& /*time*/) {}
    // Bytes that came before a record's form feed and belong to no record.
    virtual void skipBytes(int /*count*/) {}
    // The line opened, at the start or after the device was gone.
    virtual void lineOpened() {}
    // The device went away; the reader tries to open the line again.
    virtual void lineGone() {}
};

class EventLog {
public:
    virtual ~EventLog() = default;
    virtual FileResult append(const LogLine& line) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Read once a record.
    virtual LocalTime now() = 0;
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
    LoggingSwitch& logging;
    StopSignal& stop;
};

}  // namespace tessivane
