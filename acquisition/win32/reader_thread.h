// The reader's thread and what it shares with the monitor window.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "acquisition/reader_environment.h"
#include "acquisition/win32/event_log_file.h"
#include "acquisition/win32/local_clock.h"
#include "acquisition/win32/serial_port.h"
#include "acquisition/win32/stop_event.h"

namespace tessivane {

// Created by the window before the thread starts and shared with it: the
// thread may still be blocked in a read after the window is gone, so the
// last of the two to let go frees it.
struct ReaderSession {
    ReaderSession(int portIndex, std::atomic<int>& logging, std::unique_ptr<Display> display)
        : logging(logging), display(std::move(display)), port(portIndex) {}

    std::atomic<int>& logging;
    const std::unique_ptr<Display> display;
    SerialPort port;
    EventLogFile log;
    LocalClock clock;
    StopEvent stop;
};

// Thread entry. The parameter is a new std::shared_ptr<ReaderSession>,
// which the thread deletes when it ends. Opens the port and the log, then
// runs the reader until a stop is requested.
UINT ReaderThreadProc(LPVOID parameter);

}  // namespace tessivane
