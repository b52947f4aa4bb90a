// The event log "Tessivane.log" in the current directory: opened once,
// held without sharing, appended to one line at a time.
#pragma once

#include <windows.h>

#include <string>

#include "acquisition/line_file.h"
#include "acquisition/reader_environment.h"

namespace tessivane {

class EventLogFile : public EventLog {
public:
    static constexpr const char* kFileName = "Tessivane.log";

    EventLogFile();
    ~EventLogFile() override;
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // Opens the file, creating it empty when missing; writing goes to its end.
    void open();

    // Any thread. When the log is unusable, closes it and opens it again
    // (the user may have freed space or ended the program that held it).
    // Returns failure() afterwards.
    DWORD retry();

    // Writes the line at once. A failure makes the log unusable until a
    // retry, and leaves none of the line's bytes in the file.
    FileResult append(const LogLine& line) override;

    // Any thread: 0 while the log is usable (or not opened yet), otherwise
    // the system error code that made it unusable.
    DWORD failure() const;

    // The full path of the file, for messages to the user.
    std::string path() const;

private:
    DWORD openFile();

    mutable CRITICAL_SECTION lock_;
    LineFile file_;
    DWORD failure_ = 0;
};

}  // namespace tessivane
