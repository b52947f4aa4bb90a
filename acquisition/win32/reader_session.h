// The reader's session: what the reader thread runs, and what it shares
// with the monitor window, which starts that thread.
//
// Threads. The UI thread runs the window; the reader thread runs the reader
// loop. The UI thread writes the logging switch (Start and Stop Logging)
// and requests the stop, and sets the switch to 0 when it makes the session,
// before the reader starts; the reader thread writes the switch only to set
// it to 0 when the log refuses a line. The reader thread writes the
// boxes' texts (through the display, which hands each text to the UI thread
// and waits until it is shown) and the log. The port and the log lock what
// both threads touch; the channel table and the buffers are the reader's.
//
// Quit closes the port: a read pending on it ends within the port's
// time-out and none starts afterwards. The window's destruction (Quit, Esc,
// the close box, an outside close) requests the stop and detaches the
// display, which returns once the reader is out of the window; from then
// on the reader touches neither the window nor the port and ends at its
// next test of the stop (exit code 1). A vanished line is closed and the
// same port opened again about once a second, waiting on the stop in
// between, until it is back or a stop is requested; a reconnect reads on
// with the same channel table and logging switch. A port another instance
// reads, or that the system denies, is tried the same way once the window
// was told. A port index outside 0 to 7 opens nothing and the reader waits
// for the stop.
//
// The session is shared: the window holds one reference and the thread one,
// and the last to let go frees it, since the thread may still be blocked in
// a read after the window is gone. The process may also end first, with the
// thread still inside a read: nothing waits for it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "acquisition/reader_environment.h"
#include "acquisition/win32/event_log_file.h"
#include "acquisition/local_clock.h"
#include "acquisition/win32/serial_port.h"
#include "acquisition/stop_event.h"

namespace tessivane {

class ReaderSession {
public:
    // Switches logging off; made on the window's thread before the reader
    // thread starts.
    ReaderSession(int portIndex, LoggingSwitch& logging, std::unique_ptr<ReadingSink> display);
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    // The window's side, from the UI thread.
    void closePort() { port_.close(); }
    void requestStop() { stop_.request(); }
    // Tries an unusable log again; 0 when it is usable.
    DWORD retryLog() { return log_.retry(); }
    std::string logPath() const { return log_.path(); }
    std::string portName() const { return port_.name(); }

    // The reader thread's side, its whole work: opens the log, then runs
    // the reader until a stop is requested; returns the thread's exit code.
    int run();

private:
    LoggingSwitch& logging_;
    const std::unique_ptr<ReadingSink> display_;
    SerialPort port_;
    EventLogFile log_;
    LocalClock clock_;
    StopEvent stop_;
};

}  // namespace tessivane
