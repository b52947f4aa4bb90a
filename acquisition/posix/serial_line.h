// The device's serial line on a terminal path (/dev/ttyUSB0, a by-id name,
// a pseudo-terminal), set to 9600 8N1 raw and read in whole records.
// termios rather than libserialport (which lists the ports): that library
// opens only ports it finds in sysfs, no pseudo-terminal, and its reads
// come back for every byte instead of once a record.
#pragma once

#include <string>

#include "acquisition/stop_event.h"
#include "acquisition/reader_environment.h"

namespace tessivane {

class SerialLine : public LineSource {
public:
    // A shorter tail than a framed record is handed out once the line has
    // been quiet this long after its last byte.
    static constexpr int kTailMilliseconds = 200;

    // A read on a quiet line returns once stop is requested.
    SerialLine(std::string path, const StopEvent& stop) : path_(std::move(path)), stop_(stop) {}
    ~SerialLine() override;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Yes while the line is open and well; otherwise opens the path again
    // and takes the line for this program alone. Never fails for good: a
    // missing path, a refused open, a file that is not a terminal (ENOTTY)
    // or a line that another program holds (EBUSY) may all be right on a
    // later try.
    Opened open() override;

    // Hands out what arrived, buffered: one system read takes all that is
    // waiting. On a quiet line it waits for bytes and the stop together and
    // returns 0 once the stop is requested; kGone once the device hung up.
    int read(char* buffer, int count) override;

    // The errno of the last open that failed, 0 once one worked.
    int openError() const { return openError_; }
    const std::string& path() const { return path_; }

private:
    static int takeExclusively(int fd);
    static int configure(int fd);
    int fill();
    bool gatherRecord();
    void closeLine();

    const std::string path_;
    const StopEvent& stop_;
    int fd_ = -1;
    int openError_ = 0;
    char buffer_[4096];
    int begin_ = 0;
    int end_ = 0;
};

}  // namespace tessivane
