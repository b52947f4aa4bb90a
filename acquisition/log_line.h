// One line of the event log: "cc hh:mm:ss mm/dd/yy" and CR LF, 22 bytes.
#pragma once

#include "acquisition/local_time.h"

namespace tessivane {

constexpr int kLogLineLength = 22;

struct LogLine {
    char bytes[kLogLineLength];
};

// channel: 0 to 99, written with two digits.
LogLine composeLogLine(int channel, const LocalTime& time);

// The time as the log writes it: hh:mm:ss, 24-hour, 8 characters and a NUL.
void formatLogTime(const LocalTime& time, char (&text)[9]);

}  // namespace tessivane
