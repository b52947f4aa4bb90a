// The event log "Tessivane.log" in the current directory: opened once,
// held without sharing, appended to one line at a time.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "acquisition/reader_environment.h"

namespace tessivane {

class EventLogFile : public EventLog {
public:
    static constexpr const char* kFileName = "Tessivane.log";

    EventLogFile() = default;
    ~EventLogFile() override;
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // Opens the file, creating it empty when missing; writing goes to its end.
    void open();

    // Writes the line at once. A failure makes the log unusable from then on.
    bool append(const LogLine& line) override;

    // Safe from any thread: 0 while the log is usable (or not opened yet),
    // otherwise the system error code that made it unusable.
    DWORD failure() const { return failure_; }

    // The full path of the file, for messages to the user.
    std::string path() const;

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::atomic<DWORD> failure_{0};
};

}  // namespace tessivane
