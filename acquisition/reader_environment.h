// What the reader needs of the world around it, kept small so that the
// reader runs the same against a serial port and window or against tests.
#pragma once

#include "acquisition/file_result.h"
#include "acquisition/logging_switch.h"
#include "formats/local_time.h"
#include "formats/log_line.h"
#include "formats/record.h"

namespace tessivane {

class LineSource {
public:
    static constexpr int kGone = -1;
    static constexpr int kFailed = -2;

    enum class Opened { Yes, NotNow, Held, Denied, Never };

    virtual ~LineSource() = default;
    // Opens the line, closing what is left of it if it was gone. NotNow
    // means it may open on a later try (the device is unplugged, or what is
    // there is no serial line); Held that another instance of this program
    // means to read the line (nothing was opened); Denied that the system
    // refused access to it. All three are tried again. Never means that no
    // line was chosen or it was closed for good.
    virtual Opened open() = 0;
    // Blocks until count bytes arrived or the line's time-out passed;
    // returns how many arrived (0 on a quiet line), kGone once the device
    // is gone or the line was closed, or kFailed when the read failed at
    // once while the line is still there.
    virtual int read(char* buffer, int count) = 0;
};

// One record as the reader took it: whatever shows it or keeps it gets
// the same.
struct LiveReading {
    const char* recordText;  // its 16 characters as received; a NUL ends them early
    int channel;             // as parsed, also one outside the channel table
    Value value;             // the value text as received, and its number
    LocalTime time;          // the clock read once for the record: its log line's time
    bool rise;               // a rise by the rules, whether or not logging is on
};

// What becomes of the line, apart from its records.
enum class LineEvent {
    Opened,  // at the start, or after the device was gone
    Gone,    // the device went away; the reader opens the line again
    Held,    // another instance of this program reads the line: nothing is read here
    Denied,  // access to the line is denied: nothing is read
};

// Whatever shows or keeps what the reader takes from the line.
class ReadingSink {
public:
    virtual ~ReadingSink() = default;
    // Every record, before its rise (if logging is on) is logged.
    virtual void take(const LiveReading& reading) = 0;
    virtual void lineChanged(LineEvent /*event*/) {}
    // Bytes that came before a record's form feed and belong to no record.
    virtual void strayBytes(int /*count*/) {}
    // The log refused a line, for this reason; logging has been switched
    // off.
    virtual void logFailed(const FileResult& /*failure*/) {}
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
    ReadingSink& sink;
    EventLog& log;
    Clock& clock;
    LoggingSwitch& logging;
    StopSignal& stop;
};

}  // namespace tessivane
