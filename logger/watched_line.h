// The serial line with its changes of state told to the user: opened,
// waiting for the device (and why), gone, reconnected.
#pragma once

#include <string>

#include "acquisition/posix/serial_line.h"
#include "acquisition/reader_environment.h"
#include "logger/events.h"

namespace tessivane {

class WatchedLine : public LineSource {
public:
    WatchedLine(SerialLine& line, Events& events, Clock& clock)
        : line_(line), events_(events), clock_(clock) {}

    Opened open() override;
    int read(char* buffer, int count) override;

private:
    void tell(const std::string& state, bool open);

    SerialLine& line_;
    Events& events_;
    Clock& clock_;
    bool isOpen_ = false;
    bool wasOpen_ = false;
    std::string told_;
};

// Why an open of the line at path failed, in words ("No such file or
// directory", "not a terminal", "in use by ...").
std::string describeOpenError(int error, const std::string& path);

}  // namespace tessivane
